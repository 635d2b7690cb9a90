#pragma once
// Where the widget tests save screenshots for review.
#include <QString>
#include <cstdlib>

namespace klarvesta::testing {

// $KLARVESTA_SHOTS_DIR, else the "shots" folder of the build (KLARVESTA_DEFAULT_SHOTS_DIR).
inline QString shotsFolder() {
    const char* configured = std::getenv("KLARVESTA_SHOTS_DIR");
    return configured && *configured ? QString(configured) : QString(KLARVESTA_DEFAULT_SHOTS_DIR);
}

}  // namespace klarvesta::testing
