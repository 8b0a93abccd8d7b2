// What the three status panes of the utilities' dialogs say: for a failing
// library call its code, the call's label and the code's name; for an ended
// drive the reason it ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct StatusPaneTexts {
    std::string code;   // pane 0
    std::string label;  // pane 1
    std::string name;   // pane 2
};

// The name a dialog shows for a result code; empty for none.
using ResultNameLookup = std::string_view (*)(int code);
std::string_view standard_result_name(int code);
// The Basic Operation dialog's names: its MPG speed refusal says what the
// speed must stay below.
std::string_view basic_operation_result_name(int code);

// `label` is the failing export's name with "()".
StatusPaneTexts error_status_texts(int lastError, std::string_view label,
                                   ResultNameLookup names = standard_result_name);
// Nothing when no named end bit is set: the panes keep what they show.
std::optional<StatusPaneTexts> drive_finish_texts(std::uint16_t endStatus);

// Each pane's text while nothing has been reported.
inline constexpr std::string_view kBlankPane = " ";
