// The utility's message-box texts, as the technicians know them.
#pragma once

#include <string_view>

#include "utilities/common/startup_texts.h"

// The adjacent literals join into one string, so the blank ending the first keeps "Tavro/F" and
// "Modules" apart. The \n starts a second line in the message box.
inline constexpr std::string_view kNotCompatibleText =
    "The Hardware configuration is not compatible with the Configuration file\n Please check the CARD ID in Tavro/F "
    "Modules ";
inline constexpr std::string_view kCreateFailedText = "Create the Configuration file failed";
inline constexpr std::string_view kAccessFailedText = "Access the Configuration file failed";
inline constexpr std::string_view kOpenFailedText = "Open the Configuration file failed";
