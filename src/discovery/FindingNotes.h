#pragma once
// Notes that findings of more than one discoverer end their subtitles with.

namespace klarvesta {

// Ends the subtitle of a finding whose size could be measured only in part.
constexpr const char* kPartialSizeNote = " Size is partial: some files could not be read.";

}  // namespace klarvesta
