/*
 * Measures plain text and splits it into lines by greedy filling. lines() and height() both fetch
 * a per-font Advances table from a process-wide cache and run a LineBreaker over the text, so they
 * agree on the line count. LineBreaker walks the text once, summing cached character advances, and
 * records each line as a (start, length) pair. height() turns that count into pixels with integer
 * font metrics.
 */
#include "ui/widgets/wrapping/WrappedText.h"

#include <QFontMetrics>
#include <QHash>
#include <array>
#include <memory>

namespace klarvesta::wrapping {
namespace {

// The advances of the characters of one font, looked up once each.
class Advances {
public:
    explicit Advances(const QFont& font) : metrics_(font) {
        // Every ASCII slot starts at -1, which no advance can be, so a negative value marks a
        // character not yet measured.
        ascii_.fill(-1);
        const QFontMetrics whole(font);
        // Height and leading come from integer metrics, the same ones the label paints with.
        lineHeight_ = whole.height();
        leading_ = whole.leading();
    }

    int lineHeight() const { return lineHeight_; }
    int leading() const { return leading_; }

    // The advance of the character that starts at `at`, and how many code units it takes.
    std::pair<qreal, qsizetype> at(const QString& text, qsizetype at) {
        const QChar first = text[at];
        if (first.unicode() < ascii_.size()) {
            qreal& cached = ascii_[first.unicode()];
            if (cached < 0) cached = metrics_.horizontalAdvance(first);
            return {cached, 1};
        }
        // A high surrogate followed by another unit is measured and keyed as one code point taking
        // two units; a lone one at the end of the text counts as one unit.
        const qsizetype units = first.isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const char32_t key = units == 2 ? QChar::surrogateToUcs4(first, text[at + 1]) : first.unicode();
        auto found = others_.find(key);
        if (found == others_.end()) found = others_.insert(key, metrics_.horizontalAdvance(text.mid(at, units)));
        return {found.value(), units};
    }

private:
    QFontMetricsF metrics_;
    std::array<qreal, 128> ascii_;
    QHash<char32_t, qreal> others_;
    int lineHeight_ = 0;
    int leading_ = 0;
};

// The advances of `font`; the few fonts of wrapped labels are looked up by equality, which
// is cheaper than forming their keys.
Advances& advancesOf(const QFont& font) {
    // Each Advances sits behind a unique_ptr, so references already handed out stay valid when the
    // vector grows. Entries are never removed, so the list gains one entry per distinct font.
    static std::vector<std::pair<QFont, std::unique_ptr<Advances>>> cache;
    for (auto& [known, advances] : cache)
        if (known == font) return *advances;
    cache.emplace_back(font, std::make_unique<Advances>(font));
    return *cache.back().second;
}

bool isBreak(QChar c) { return c == u' ' || c == u'\n'; }

// Greedy line filling over the words of `text`.
class LineBreaker {
public:
    LineBreaker(const QString& text, Advances& advances, qreal width)
        : text_(text), advances_(advances), width_(width) {}

    // A newline forces a line end, a space only adds to the gap pending before the next word, and
    // anything else starts a word. The final endLine guarantees at least one line, so empty text
    // gives (0, 0).
    std::vector<std::pair<qsizetype, qsizetype>> run() {
        qsizetype at = 0;
        while (at < text_.size()) {
            if (text_[at] == u'\n') {
                endLine(at);
                lineStart_ = ++at;
                continue;
            }
            if (text_[at] == u' ') {
                spaceWidth_ += advances_.at(text_, at).first;
                ++at;
                continue;
            }
            at = placeWord(at);
        }
        endLine(text_.size());
        return std::move(lines_);
    }

private:
    // Places the word at `start` on the current line or a new one; returns where it ends.
    qsizetype placeWord(qsizetype start) {
        qsizetype end = start;
        qreal wordWidth = 0;
        while (end < text_.size() && !isBreak(text_[end])) {
            const auto [advance, units] = advances_.at(text_, end);
            wordWidth += advance;
            end += units;
        }
        // A word joins the current line only if the line already holds text and the word plus the
        // spaces before it fit. Example: at width 100, a line at 60, one space of 4 and a word of
        // 30 make 94, so the word stays.
        const bool lineHasText = lineEnd_ > lineStart_;
        if (lineHasText && lineWidth_ + spaceWidth_ + wordWidth <= width_) {
            lineWidth_ += spaceWidth_ + wordWidth;
            lineEnd_ = end;
        } else if (wordWidth <= width_) {
            // The finished line ends at its last word, so the spaces before this word belong to
            // neither line.
            if (lineHasText) startLineAt(start);
            lineWidth_ = wordWidth;
            lineEnd_ = end;
        } else {
            if (lineHasText) startLineAt(start);
            placeLongWord(start, end);
        }
        spaceWidth_ = 0;
        return end;
    }

    // A word wider than a line: as many characters per line as fit, at least one.
    void placeLongWord(qsizetype start, qsizetype end) {
        lineStart_ = start;
        lineWidth_ = 0;
        for (qsizetype at = start; at < end;) {
            const auto [advance, units] = advances_.at(text_, at);
            // The at > lineStart_ test keeps at least one character on each line. The last piece
            // stays open as the current line, so a following word may join it.
            if (at > lineStart_ && lineWidth_ + advance > width_) {
                lines_.emplace_back(lineStart_, at - lineStart_);
                lineStart_ = at;
                lineWidth_ = 0;
            }
            lineWidth_ += advance;
            at += units;
        }
        lineEnd_ = end;
    }

    void startLineAt(qsizetype start) {
        lines_.emplace_back(lineStart_, lineEnd_ - lineStart_);
        lineStart_ = start;
        lineEnd_ = start;
        lineWidth_ = 0;
    }

    void endLine(qsizetype end) {
        // A line with no text gets length zero at lineStart_. Example: "a\n" records (0, 1) at the
        // newline and moves lineStart_ to 2; the final endLine then records (2, 0), so a trailing
        // newline adds an empty last line.
        const qsizetype lineEnd = lineEnd_ > lineStart_ ? lineEnd_ : std::min(end, lineStart_);
        lines_.emplace_back(lineStart_, lineEnd - lineStart_);
        lineStart_ = lineEnd_ = end;
        lineWidth_ = 0;
        spaceWidth_ = 0;
    }

    const QString& text_;
    Advances& advances_;
    qreal width_;
    std::vector<std::pair<qsizetype, qsizetype>> lines_;
    qsizetype lineStart_ = 0;
    qsizetype lineEnd_ = 0;
    qreal lineWidth_ = 0;
    qreal spaceWidth_ = 0;
};

}  // namespace

std::vector<std::pair<qsizetype, qsizetype>> lines(const QString& text, const QFont& font, int width) {
    // Widths below one are raised to one, so a zero or negative width still yields lines of at
    // least one character.
    return LineBreaker(text, advancesOf(font), std::max(width, 1)).run();
}

int height(const QString& text, const QFont& font, int width) {
    Advances& advances = advancesOf(font);
    const auto count = static_cast<int>(LineBreaker(text, advances, std::max(width, 1)).run().size());
    // The label steps each line down by lineSpacing, which is height plus leading, so the last one
    // ends at count*height + (count-1)*leading. Example: three lines at height 16 with leading 1
    // give 48 + 2 = 50.
    return count * advances.lineHeight() + (count - 1) * advances.leading();
}

}  // namespace klarvesta::wrapping
