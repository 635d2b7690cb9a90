#pragma once
// Where the widget tests save screenshots for review.
#include <QString>
#include <cstdlib>

namespace klarvesta::testing {

// $KLARVESTA_SHOTS_DIR, else /work/shots.
inline QString shotsFolder() {
    const char* configured = std::getenv("KLARVESTA_SHOTS_DIR");
    return configured && *configured ? QString(configured) : QString("/work/shots");
}

}  // namespace klarvesta::testing
