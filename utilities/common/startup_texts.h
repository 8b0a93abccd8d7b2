// The message-box texts of a utility's start-up, as the technicians know them.
#pragma once

#include <string_view>

inline constexpr std::string_view kNoCardText = "No TavroF is available on your system, please check the system";
inline constexpr std::string_view kOpenAllFailedText = "tavro_open_all() failed, please check all cards are free";

// Ours: the program cannot bind its motion library.
inline constexpr std::string_view kLibraryMissingText = "The motion library cannot be loaded";
