#include "utilities/common/status_texts.h"

#include <cstdio>

#include "tavro_drive_end.h"
#include "tavro_result_names.h"

namespace {

std::string code_text(int code) {
    char text[32];
    std::snprintf(text, sizeof text, "Error Code: %d", code);
    return text;
}

}  // namespace

std::string_view standard_result_name(int code) { return result_code_name(code); }

std::string_view basic_operation_result_name(int code) {
    if (code == ERROR_INVALID_MPG_SPEED) return "ERROR_INVALID_MPG_SPEED (Speed >= 2*(MaxFrq.*PulseRatio)";
    return result_code_name(code);
}

StatusPaneTexts error_status_texts(int lastError, std::string_view label, ResultNameLookup names) {
    return {code_text(lastError), std::string(label), std::string(names(lastError))};
}

std::optional<StatusPaneTexts> drive_finish_texts(std::uint16_t endStatus) {
    const std::string_view name = drive_end_name(endStatus);
    if (name.empty()) return std::nullopt;
    return StatusPaneTexts{code_text(0), "tavro_motion_done()", std::string(name)};
}
