// The calling thread's SDK error code and the texts of the codes.
//
// Each thread's code lives with the thread itself and ends with it: a new
// thread, whatever id the system hands it, starts at 0, and ended threads
// leave nothing behind. Nothing here allocates, locks or throws.
#include <cstring>
#include <string_view>

#include "sdk/last_error.h"
#include "vam_sdk.h"

namespace {

thread_local DWORD thread_code = 0;

struct ErrorText {
    DWORD code;
    std::string_view text;
};

// The texts are the system's own, spelling included.
constexpr ErrorText kErrorTexts[] = {
    {VAM_ERR_UNKNOWN, "Unknow Error!"},
    {VAM_ERR_SLOT_REGISTERED, "Slot registered error!"},
    {VAM_ERR_SLOT_NOT_REGISTERED, "Slot not registered error!"},
    {VAM_ERR_UNKNOWN_MODULE, "Unknown Module!"},
    {VAM_ERR_MODULE_NOT_EXIST, "Module doesn't exist!"},
    {VAM_ERR_EEPROM_ADDRESS, "EEPROM accesses invalid address!"},
    {VAM_ERR_SRAM_ADDRESS, "SRAM accesses invalid address!"},
    {VAM_ERR_MEMORY_TYPE, "Memory type is invalid!"},
    {VAM_ERR_INVALID_VALUE, "The input value is invalid!"},
    {VAM_ERR_WDT_NOT_EXIST, "The wdt doesn't exist!"},
    {VAM_ERR_WDT_INIT, "The wdt init error!"},
    {VAM_ERR_CREATE_EVENT, "Create interrupt's event failure!"},
    {VAM_ERR_UART_CHECKSUM, "Uart check sum error!"},
    {VAM_ERR_UART_TIMEOUT, "Uart read timeout!"},
    {VAM_ERR_UART_RESPONSE, "Uart response error!"},
    {VAM_ERR_UART_UNDER_RANGE, "Uart under input range!"},
    {VAM_ERR_UART_OVER_RANGE, "Uart exceed input range!"},
    {VAM_ERR_UART_OPEN, "Uart open filed!"},
    {VAM_ERR_IO_API_UNSUPPORTED, "IO card does not support this API function!"},
    {VAM_ERR_IO_CARD_UNSUPPORTED, "API unsupport this IO card!"},
    {VAM_ERR_SLOT_RANGE, "Slot's value exceeds its range!"},
    {VAM_ERR_CHANNEL_RANGE, "Channel's value exceeds its range!"},
    {VAM_ERR_GAIN_RANGE, "Gain's value exceeds its range!"},
    {VAM_ERR_INTERRUPT_MODE, "Brano unsupport the interrupt mode!"},
    {VAM_ERR_VALUE_RANGE, "The input value is out of range!"},
    {VAM_ERR_INPUT_CHANNEL_RANGE, "The input channel is out of range!"},
};

constexpr bool texts_fit() {
    for (const auto& e : kErrorTexts)
        if (e.text.size() >= VAM_ERROR_MESSAGE_SIZE) return false;
    return true;
}
static_assert(texts_fit(), "every text and its zero fit the caller's buffer");

}  // namespace

namespace vam {

BOOL fail(DWORD code) {
    thread_code = code;
    return FALSE;
}

}  // namespace vam

extern "C" {

DWORD vam_GetLastError(void) { return thread_code; }

void vam_SetLastError(DWORD code) { thread_code = code; }

void vam_ClearLastError(void) { thread_code = 0; }

void vam_GetErrorMessage(DWORD code, char* text) {
    if (text == nullptr) return;
    for (const auto& e : kErrorTexts) {
        if (e.code != code) continue;
        std::memcpy(text, e.text.data(), e.text.size());
        text[e.text.size()] = '\0';
        return;
    }
}

}  // extern "C"
