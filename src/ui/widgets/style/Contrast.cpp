/*
 * Measures the contrast of opaque colours by relative luminance; withContrast composites a colour
 * and its target over the background, then walks from one to the other until contrastRatio reaches
 * the ratio.
 */
#include "ui/widgets/style/Contrast.h"

#include <algorithm>
#include <cmath>

namespace klarvesta::style {

namespace {

// Turns a gamma-encoded channel in 0..1 into linear light: a straight segment at or below 0.04045,
// a power curve above it.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& color) {
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// Blends red, green and blue only, so the result is always opaque.
QColor mixed(const QColor& from, const QColor& to, double amount) {
    auto channel = [amount](double a, double b) { return a + (b - a) * amount; };
    return QColor::fromRgbF(float(channel(from.redF(), to.redF())), float(channel(from.greenF(), to.greenF())),
                            float(channel(from.blueF(), to.blueF())));
}

}  // namespace

QColor composited(const QColor& top, const QColor& bottom) {
    const double alpha = top.alphaF();
    return mixed(bottom, QColor::fromRgbF(top.redF(), top.greenF(), top.blueF()), alpha);
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor withContrast(const QColor& color, const QColor& background, const QColor& towards, double ratio) {
    const QColor start = composited(color, background);
    const QColor end = composited(towards, background);
    constexpr int kSteps = 20;
    // Tries 21 candidates in 5% steps: step 0 is the colour itself, step 20 the target.
    for (int step = 0; step <= kSteps; ++step) {
        const QColor candidate = mixed(start, end, double(step) / kSteps);
        if (contrastRatio(candidate, background) >= ratio) return candidate;
    }
    return end;
}

}  // namespace klarvesta::style
