// The controller SDK's exported functions and its error codes: every export
// of BranoSDK (Brano XP embedded). The Windows CE builds of the SDK
// (SelvoSDK, BranoSDK_CE) carry the port contract of the first three
// declarations: `_vam_inp`, `_vam_outp` and `vam_GetSlotCount`.
//
// Functions that can fail return 1 or 0 (the opens a port handle or
// INVALID_HANDLE_VALUE) and leave the reason as the calling thread's error
// code (vam_GetLastError); a successful call leaves the earlier code.
#pragma once

#include "platform/win32/windows.h"

// Error codes, read per thread with vam_GetLastError.
inline constexpr DWORD VAM_ERR_UNKNOWN = 1;
inline constexpr DWORD VAM_ERR_SLOT_REGISTERED = 0x10001;
inline constexpr DWORD VAM_ERR_SLOT_NOT_REGISTERED = 0x10002;
inline constexpr DWORD VAM_ERR_UNKNOWN_MODULE = 0x10003;
inline constexpr DWORD VAM_ERR_MODULE_NOT_EXIST = 0x10004;
inline constexpr DWORD VAM_ERR_EEPROM_ADDRESS = 0x11001;
inline constexpr DWORD VAM_ERR_SRAM_ADDRESS = 0x11002;
inline constexpr DWORD VAM_ERR_MEMORY_TYPE = 0x11003;
inline constexpr DWORD VAM_ERR_INVALID_VALUE = 0x12001;
inline constexpr DWORD VAM_ERR_WDT_NOT_EXIST = 0x12002;
inline constexpr DWORD VAM_ERR_WDT_INIT = 0x12003;
inline constexpr DWORD VAM_ERR_CREATE_EVENT = 0x13001;
inline constexpr DWORD VAM_ERR_UART_CHECKSUM = 0x14001;
inline constexpr DWORD VAM_ERR_UART_TIMEOUT = 0x14002;
inline constexpr DWORD VAM_ERR_UART_RESPONSE = 0x14003;
inline constexpr DWORD VAM_ERR_UART_UNDER_RANGE = 0x14004;
inline constexpr DWORD VAM_ERR_UART_OVER_RANGE = 0x14005;
inline constexpr DWORD VAM_ERR_UART_OPEN = 0x14006;
inline constexpr DWORD VAM_ERR_IO_API_UNSUPPORTED = 0x15001;
inline constexpr DWORD VAM_ERR_IO_CARD_UNSUPPORTED = 0x15002;
inline constexpr DWORD VAM_ERR_SLOT_RANGE = 0x15003;
inline constexpr DWORD VAM_ERR_CHANNEL_RANGE = 0x15004;
inline constexpr DWORD VAM_ERR_GAIN_RANGE = 0x15005;
inline constexpr DWORD VAM_ERR_INTERRUPT_MODE = 0x15006;
inline constexpr DWORD VAM_ERR_VALUE_RANGE = 0x15007;
inline constexpr DWORD VAM_ERR_INPUT_CHANNEL_RANGE = 0x15008;

// vam_GetErrorMessage's buffer: the longest text and its terminating zero.
inline constexpr DWORD VAM_ERROR_MESSAGE_SIZE = 44;
// uart_Read's, uart_Recv's and uart_SendCmd's reply buffer.
inline constexpr DWORD VAM_UART_REPLY_SIZE = 2048;
// vam_ReadAIAll and vam_ReadAIAllHex write at most this many values, one per
// channel of the reply: the caller's array must hold that many.
inline constexpr DWORD VAM_AI_VALUES_MAX = 32;
// Memory types of vam_ReadMemory, vam_WriteMemory and vam_GetMemorySize.
inline constexpr int VAM_MEMORY_SRAM = 0;
inline constexpr int VAM_MEMORY_EEPROM = 1;
// Watchdog types: the backplane's, the Super I/O chip's.
inline constexpr int VAM_WATCHDOG_BACKPLANE = 0;
inline constexpr int VAM_WATCHDOG_SUPERIO = 1;
// I/O export slots from this value on name a remote serial module, whose
// address is slot - VAM_REMOTE_SLOT.
inline constexpr int VAM_REMOTE_SLOT = 0x1000;

// A slot interrupt's handler; nonzero asks the SDK to acknowledge it.
typedef int (*VAM_SLOT_CALLBACK)(void);

#pragma GCC visibility push(default)

extern "C" {

// --- Port contract (also the Windows CE builds) ---
// The byte read from the port, in the low 8 bits.
DWORD _vam_inp(WORD port);
// Writes the byte at once, in call order. Also exported as GPIO_OutputByte.
void _vam_outp(WORD port, BYTE value);
// The number of I/O slots without the CPU slot: from the backplane's slot
// code at port 0x7023 (code 7 means 7 slots, codes 1 to 6 one less, code 0 255).
DWORD vam_GetSlotCount(void);

// --- Start-up and the port-access service ---
DWORD vam_Init(void);
void vam_Free(void);
// 0 when the port-access service was opened, 1 when not.
WORD GPIO_DriverInit(void);
// Nonzero when a kept service handle was closed.
BOOL GPIO_DriverClose(void);
WORD GPIO_GetDllVersion(void);
float GPIO_FloatSub(float a, float b);
int GPIO_ShortSub(int a, int b);

// --- Port primitives ---
void GPIO_OutputByte(WORD port, BYTE value);
DWORD GPIO_InputByte(WORD port);
DWORD GPIO_InputWord(WORD port);
void GPIO_OutputWord(WORD port, WORD value);

// --- Slot addressing (slots modulo 256) ---
DWORD _vam_get_slot_offset(BYTE slot);
DWORD _vam_slot_inp(BYTE slot, int offset);
void _vam_slot_outp(BYTE slot, int offset, BYTE value);
// 0: port space needs no mapping. One entry under three names.
DWORD _vam_get_base_address(DWORD ignored);
DWORD _vam_map(DWORD ignored);
DWORD _vam_slot_map(DWORD ignored);

// --- Backplane ---
// Writes "1.0.<hardware id>.0" (at most 10 bytes with the zero).
void vam_GetBackplaneID(char* text);
DWORD vam_GetDIPSwitch(void);
// One entry under two names.
void vam_ResetBackplane(void);
void vam_ResetSystemToDefault(void);
void vam_EnableRetrigger(int value);
void vam_EOI(void);
// Without a port handle (0): the slot's presence bit; with one: whether the
// module at that address on the port's line answers.
BOOL vam_ModuleExists(HANDLE port, int slot);
// Routes the backplane's serial line to the slot.
void vam_ChangeSlot(int slot);

// --- Last error ---
DWORD vam_GetLastError(void);
void vam_SetLastError(DWORD code);
void vam_ClearLastError(void);
// Copies the code's text into `text` (VAM_ERROR_MESSAGE_SIZE bytes); a code
// without a text leaves the buffer as it was.
void vam_GetErrorMessage(DWORD code, char* text);

// --- SRAM and EEPROM ---
BOOL vam_ReadMemory(DWORD address, BYTE* buffer, DWORD length, int type);
BOOL vam_WriteMemory(DWORD address, const BYTE* buffer, DWORD length, int type);
DWORD vam_GetMemorySize(int type);
void vam_EnableEEPROM(int enable);

// --- Slot interrupts ---
void vam_SetTriggerType(BYTE slot, int type);
void vam_EnableSlotInterrupt(BYTE slot, int enable);
BOOL vam_InterruptInitialize(BYTE slot);
HANDLE vam_GetSlotInterruptEvent(BYTE slot);
void vam_SetSlotInterruptEvent(BYTE slot, HANDLE event);
BOOL vam_SetSlotInterruptPriority(BYTE slot, int priority);
void vam_InterruptDone(BYTE slot);
BOOL vam_RegisterSlotInterrupt(BYTE slot, VAM_SLOT_CALLBACK callback);
BOOL vam_UnregisterSlotInterrupt(BYTE slot);

// --- Serial ports ---
HANDLE uart_Open(const char* connection);
HANDLE uart_OpenEx(const char* connection);
BOOL uart_Close(HANDLE port);
BOOL uart_SetTerminator(HANDLE port, const char* terminator);
BOOL uart_EnableCheckSum(HANDLE port, int enable);
BOOL uart_SetTimeOut(HANDLE port, DWORD milliseconds, int type);
BOOL uart_Write(HANDLE port, const char* text);
BOOL uart_Send(HANDLE port, const char* command);
BOOL uart_Read(HANDLE port, char* reply);
BOOL uart_Recv(HANDLE port, char* reply);
BOOL uart_SendCmd(HANDLE port, const char* command, char* reply);

// --- Serial and parallel module I/O (slot: 0 to 7, or VAM_REMOTE_SLOT + address) ---
BOOL vam_WriteDO(HANDLE port, int slot, int count, DWORD value);
BOOL vam_WriteDOBit(HANDLE port, int slot, int count, int channel, int value);
BOOL vam_ReadDO(HANDLE port, int slot, int count, DWORD* value);
BOOL vam_ReadDI(HANDLE port, int slot, int count, DWORD* value);
BOOL vam_ReadDIO(HANDLE port, int slot, int input_count, int output_count, DWORD* input, DWORD* output);
BOOL vam_ReadDILatch(HANDLE port, int slot, int input_count, int latch_type, DWORD* input);
BOOL vam_ClearDILatch(HANDLE port, int slot);
BOOL vam_ReadDIOLatch(HANDLE port, int slot, int input_count, int output_count, int latch_type, DWORD* input,
                      DWORD* output);
BOOL vam_ClearDIOLatch(HANDLE port, int slot);
BOOL vam_ReadDICNT(HANDLE port, int slot, int channel, int count, LONG* value);
BOOL vam_ClearDICNT(HANDLE port, int slot, int channel, int count);
BOOL vam_WriteAO(HANDLE port, int slot, int channel, int count, float value);
BOOL vam_ReadAO(HANDLE port, int slot, int channel, int count, float* value);
BOOL vam_ReadAI(HANDLE port, int slot, int channel, int count, float* value);
BOOL vam_ReadAIHex(HANDLE port, int slot, int channel, int count, DWORD* value);
// Each writes at most VAM_AI_VALUES_MAX values; a reply with more channels
// delivers its first VAM_AI_VALUES_MAX.
BOOL vam_ReadAIAll(HANDLE port, int slot, float* values);
BOOL vam_ReadAIAllHex(HANDLE port, int slot, DWORD* values);
BOOL vam_ReadCNT(HANDLE port, int slot, int channel, DWORD* value);
BOOL vam_ClearCNT(HANDLE port, int slot, int channel);
BOOL vam_ReadCNTOverflow(HANDLE port, int slot, int channel, DWORD* value);

// --- Watchdogs (type 0 backplane, 1 Super I/O) ---
BOOL vam_EnableWatchDog(int type, DWORD time);
void vam_DisableWatchDog(int type);
void vam_RefreshWatchDog(int type);
BOOL vam_SetWatchDogTime(int type, DWORD time);
DWORD vam_GetWatchDogTime(int type);
BOOL vam_GetWatchDogState(int type);

// --- Identity, module names and small services ---
void vam_GetSerialNumber(char* text);
DWORD vam_GetRotaryID(void);
void vam_GetSDKVersion(char* text);
BOOL vam_CheckSDKVersion(DWORD version);
DWORD vam_GetModuleName(BYTE slot, char* name);
DWORD vam_GetModuleType(BYTE slot);
BOOL vam_GetBatteryLevel(int battery);
float _vam_delay(DWORD microseconds);
void _vam_us_delay(DWORD count);
void vam_DoEvents(void);

}  // extern "C"

// Exported under their C++ (decorated) names only.
void VEP_WriteEnable();
unsigned long _vam_slot_addr(unsigned char slot, int offset);
int _vam_slot_exists(unsigned char slot);
// One empty entry under both names.
void vam_AnsiToWideString(const char* source, char* destination);
void vam_WideStringToAnsi(const char* source, char* destination);

#pragma GCC visibility pop
