// The utility's message-box texts, as the technicians know them.
#pragma once

#include <string_view>

inline constexpr std::string_view kNoCardText = "No TavroF is available on your system, please check the system";
inline constexpr std::string_view kOpenAllFailedText = "tavro_open_all() failed, please check all cards are free";
inline constexpr std::string_view kNotCompatibleText =
    "The Hardware configuration is not compatible with the Configuration file\n Please check the CARD ID in Tavro/F "
    "Modules ";
inline constexpr std::string_view kCreateFailedText = "Create the Configuration file failed";
inline constexpr std::string_view kAccessFailedText = "Access the Configuration file failed";
inline constexpr std::string_view kOpenFailedText = "Open the Configuration file failed";

// Ours: the program cannot bind its motion library.
inline constexpr std::string_view kLibraryMissingText = "The motion library cannot be loaded";
