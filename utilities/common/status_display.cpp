#include "utilities/common/status_display.h"

namespace {

constexpr DWORD kStatusBarStyle = 0x50008200;  // child, visible, along the bottom
constexpr int kCodePaneWidth = 90;

}  // namespace

BOOL StatusDisplay::Create(CWnd* dialog, const UINT (&indicators)[3], int labelWidth) {
    if (!bar_.Create(dialog, kStatusBarStyle, AFX_IDW_STATUS_BAR)) return FALSE;
    if (!bar_.SetIndicators(indicators, 3)) return FALSE;
    CRect client;
    dialog->GetClientRect(&client);
    bar_.SetPaneInfo(0, indicators[0], SBPS_NORMAL, kCodePaneWidth);
    bar_.SetPaneInfo(1, indicators[0], SBPS_NORMAL, labelWidth);
    bar_.SetPaneInfo(2, indicators[2], SBPS_NORMAL, client.Width());
    dialog->RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, indicators[2]);
    return TRUE;
}

void StatusDisplay::show(const StatusPaneTexts& texts) {
    bar_.SetPaneText(0, tavro::ui::TextArg::utf8(texts.code), TRUE);
    bar_.SetPaneText(1, tavro::ui::TextArg::utf8(texts.label), TRUE);
    bar_.SetPaneText(2, tavro::ui::TextArg::utf8(texts.name), TRUE);
}

void StatusDisplay::ShowErrorStatus(int lastError, std::string_view label, ResultNameLookup names) {
    show(error_status_texts(lastError, label, names));
}

void StatusDisplay::ShowDriveFinishStatus(WORD endStatus) {
    if (const auto texts = drive_finish_texts(endStatus)) show(*texts);
}

void StatusDisplay::ClearStatusPanes() {
    const std::string blank(kBlankPane);
    show({blank, blank, blank});
}
