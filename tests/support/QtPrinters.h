#pragma once
// Readable QString values in failed comparisons, for every test that compares Qt texts.
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
