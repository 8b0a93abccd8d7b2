// The serial-module I/O exports, row by row of their command and reply
// tables, on both serial routes: a remote module on COM2's network and a
// serial module in a slot on the backplane's line (COM1).
#include <cstdio>
#include <functional>
#include <string>

#include "platform/hw/backplane.h"
#include "sdk/tests/serial_fixture.h"

namespace {

using namespace sdktest;

// kDigital has 16 inputs and 16 outputs, kInputs 16 inputs only.
enum Kind { kDigital, kInputs, kAnalogIn, kAnalogOut, kCounter };
// Indexed by Kind, like kLocalSlot below, so both arrays must keep the enum's order and gain an
// entry with each new kind. kAnalogIn is the third kind and so gets address 0x0A, the one address
// here whose case shows in a command.
constexpr unsigned kRemoteAddress[] = {0x03, 0x08, 0x0A, 0x05, 0x06};
// Slots must stay below 8: the routing check at the end of the test turns each into one bit of an
// 8-bit value.
constexpr int kLocalSlot[] = {2, 7, 4, 5, 6};

// Where one row runs: the port, the slot argument and the module behind them.
struct Where {
    HANDLE port;
    // For a remote module this is VAM_REMOTE_SLOT plus the address, for a local one the plain slot
    // number.
    int slot;
    // Not owned. Rows read the module's state through it after the call, to see what the command
    // really did.
    hw::VeskModule* module;
    bool remote;
};

// One export call with one set of expectations, run on both routes. The return value, result and
// error code must agree between the routes; the command text alone may differ.
struct Row {
    const char* name;
    Kind kind;
    // Runs right after the module's reset, so it can rely on nothing that an earlier row set.
    std::function<void(hw::VeskModule&)> setup;
    // Calls the export and describes what it gave back (values, module state).
    std::function<BOOL(LoadedSdk&, const Where&, std::string&)> call;
    // A lower-case "aa" also stands for the address, but demands its digits in lower case.
    const char* remote_command;  // "AA" stands for the address; "" for nothing sent
    const char* local_command;
    // Compared for equality, so a success must return exactly 1, not just something nonzero.
    BOOL ok;
    // An empty string means the result is not checked, which suits rows whose call leaves out
    // untouched.
    const char* result;
    // Expected last error. It can be nonzero on a success: ReadAIAll returns 1 yet reports the
    // over-range channel here.
    DWORD code;
};

// Upper case without prefix or leading zeros, so 0x00F0 is "F0" in the table.
std::string hex(DWORD v) {
    char t[16];
    std::snprintf(t, sizeof t, "%X", v);
    return t;
}
// %g keeps six significant digits, which hides float rounding: 5.123f prints as "5.123". It also
// keeps the sign of a negative zero, which the under-range row expects as "-0".
std::string num(double v) {
    char t[32];
    std::snprintf(t, sizeof t, "%g", v);
    return t;
}

// Setup for rows that need just the reset state.
void nothing(hw::VeskModule&) {}

// Variadic because the bodies hold commas outside parentheses, as in "DWORD i = 0, o = 0", which
// would otherwise split into several macro arguments. A body that describes module state must call
// first, fill out next and return last.
#define CALL(...) [](LoadedSdk & sdk, const Where& w, [[maybe_unused]] std::string& out) -> BOOL { __VA_ARGS__ }

// The count sets the digits of a WriteDO: 16 gives four, 8 and 6 give two, 4 gives one, and the
// value is masked first, so 0xFF for 6 outputs is sent as 3F. WriteDOBit names a group of eight
// and a place in it: channel 9 is B1 and sets 0x200, channel 30 is D6. Slot commands carry address
// 00 and spell out the channel even where the remote form drops it, as in "#AA" against "#000". In
// hexadecimal mode -2.5 reads as E000, which is -8192 in 16 bits.
const Row kRows[] = {
    // ---- digital ----
    {"WriteDO 16", kDigital, nothing,
     CALL(BOOL ok = VAM(sdk, vam_WriteDO)(w.port, w.slot, 16, 0x1234); out = hex(w.module->outputs()); return ok;),
     "@AA1234", "@001234", 1, "1234", 0},
    {"WriteDO 8 masks", kDigital, nothing,
     CALL(BOOL ok = VAM(sdk, vam_WriteDO)(w.port, w.slot, 8, 0x1A5); out = hex(w.module->outputs()); return ok;),
     "@AAA5", "@00A5", 1, "A5", 0},
    {"WriteDO 6", kDigital, nothing, CALL(return VAM(sdk, vam_WriteDO)(w.port, w.slot, 6, 0xFF);), "@AA3F", "@003F",
     1, "", 0},
    {"WriteDO 4", kDigital, nothing, CALL(return VAM(sdk, vam_WriteDO)(w.port, w.slot, 4, 0x1F);), "@AAF", "@00F", 1,
     "", 0},
    {"WriteDO 32", kDigital, nothing, CALL(return VAM(sdk, vam_WriteDO)(w.port, w.slot, 32, 0x12345678);),
     "@AA12345678", "@0012345678", 1, "", 0},
    {"WriteDO 0 refused", kDigital, [](hw::VeskModule& m) { m.set_outputs(0xFF); },
     CALL(BOOL ok = VAM(sdk, vam_WriteDO)(w.port, w.slot, 0, 0x1234); out = hex(w.module->outputs()); return ok;),
     "", "", 0, "FF", VAM_ERR_CHANNEL_RANGE},
    {"WriteDO 33 refused", kDigital, nothing, CALL(return VAM(sdk, vam_WriteDO)(w.port, w.slot, 33, 1);), "", "", 0,
     "", VAM_ERR_CHANNEL_RANGE},
    {"WriteDOBit B group", kDigital, nothing,
     CALL(BOOL ok = VAM(sdk, vam_WriteDOBit)(w.port, w.slot, 16, 9, 1); out = hex(w.module->outputs()); return ok;),
     "#AAB101", "#00B101", 1, "200", 0},
    {"WriteDOBit D group refused by the module", kDigital, nothing,
     CALL(return VAM(sdk, vam_WriteDOBit)(w.port, w.slot, 32, 30, 1);), "#AAD601", "#00D601", 0, "",
     VAM_ERR_UART_RESPONSE},
    {"WriteDOBit channel 16 of 16", kDigital, nothing,
     CALL(return VAM(sdk, vam_WriteDOBit)(w.port, w.slot, 16, 16, 1);), "", "", 0, "", VAM_ERR_INPUT_CHANNEL_RANGE},
    {"WriteDOBit value 2", kDigital, nothing, CALL(return VAM(sdk, vam_WriteDOBit)(w.port, w.slot, 16, 1, 2);), "",
     "", 0, "", VAM_ERR_VALUE_RANGE},
    {"ReadDO", kDigital, [](hw::VeskModule& m) { m.set_outputs(0xBEEF); },
     CALL(DWORD v = 0; BOOL ok = VAM(sdk, vam_ReadDO)(w.port, w.slot, 16, &v); out = hex(v); return ok;), "@AA", "@00",
     1, "BEEF", 0},
    {"ReadDI", kInputs, [](hw::VeskModule& m) { m.set_inputs(0x5AA5); },
     CALL(DWORD v = 0; BOOL ok = VAM(sdk, vam_ReadDI)(w.port, w.slot, 16, &v); out = hex(v); return ok;), "@AA", "@00",
     1, "5AA5", 0},
    {"ReadDI 12 masks by the count", kInputs, [](hw::VeskModule& m) { m.set_inputs(0xFFFF); },
     CALL(DWORD v = 0; BOOL ok = VAM(sdk, vam_ReadDI)(w.port, w.slot, 12, &v); out = hex(v); return ok;), "@AA", "@00",
     1, "FFF", 0},
    {"ReadDI 0 refused", kInputs, nothing, CALL(DWORD v = 0; return VAM(sdk, vam_ReadDI)(w.port, w.slot, 0, &v);),
     "", "", 0, "", VAM_ERR_CHANNEL_RANGE},
    {"ReadDIO", kDigital,
     [](hw::VeskModule& m) {
         // Outputs and inputs get different patterns, so a swap of the reply's two halves would
         // show as 1234/ABCD.
         m.set_outputs(0x1234);
         m.set_inputs(0xABCD);
     },
     CALL(DWORD i = 0, o = 0; BOOL ok = VAM(sdk, vam_ReadDIO)(w.port, w.slot, 16, 16, &i, &o);
          out = hex(i) + "/" + hex(o); return ok;),
     "@AA", "@00", 1, "ABCD/1234", 0},
    // One input: the remote route asks with "DI" and the data start after the reply's "0".
    {"ReadDIO one input", kInputs, [](hw::VeskModule& m) { m.set_inputs(0xFFFF); },
     CALL(DWORD i = 0, o = 7; BOOL ok = VAM(sdk, vam_ReadDIO)(w.port, w.slot, 1, 0, &i, &o);
          out = hex(i) + "/" + hex(o); return ok;),
     "@AADI", "@00", 1, "1/0", 0},
    // Falling edges (type 0) of 16 inputs: the value in the high digits of six.
    {"ReadDILatch", kInputs,
     [](hw::VeskModule& m) {
         // The first call raises the bits, the second drops all but 0x0030 of them. The falling
         // edges are 0x1234 without 0x0030, which is the expected 1204.
         m.set_inputs(0x1234);
         m.set_inputs(0x0030);
     },
     CALL(DWORD i = 0; BOOL ok = VAM(sdk, vam_ReadDILatch)(w.port, w.slot, 16, 0, &i); out = hex(i); return ok;),
     "$AAL0", "$00L0", 1, "1204", 0},
    {"ReadDIOLatch", kDigital,
     [](hw::VeskModule& m) {
         // Type 1 latches rising edges. From the reset state these are the very bits set here,
         // hence F0/42.
         m.set_outputs(0x0042);
         m.set_inputs(0x00F0);
     },
     CALL(DWORD i = 0, o = 0; BOOL ok = VAM(sdk, vam_ReadDIOLatch)(w.port, w.slot, 16, 16, 1, &i, &o);
          out = hex(i) + "/" + hex(o); return ok;),
     "$AAL1", "$00L1", 1, "F0/42", 0},
    {"ClearDILatch", kDigital, [](hw::VeskModule& m) { m.set_inputs(1); },
     CALL(BOOL ok = VAM(sdk, vam_ClearDILatch)(w.port, w.slot); out = hex(w.module->latch(1)); return ok;), "$AAC",
     "$00C", 1, "0", 0},
    {"ClearDIOLatch", kDigital, nothing, CALL(return VAM(sdk, vam_ClearDIOLatch)(w.port, w.slot);), "$AAC", "$00C", 1,
     "", 0},
    {"ReadDICNT", kDigital,
     [](hw::VeskModule& m) {
         // Channel 4 is bit 0x10. It rises, falls and rises again, and the expected count is 2
         // because the fall in between is not counted.
         m.set_inputs(0x10);
         // Without this return to 0 the next call would make no new edge.
         m.set_inputs(0);
         m.set_inputs(0x10);
     },
     CALL(LONG v = 0; BOOL ok = VAM(sdk, vam_ReadDICNT)(w.port, w.slot, 4, 16, &v); out = std::to_string(v); return ok;),
     "#AA4", "#004", 1, "2", 0},
    {"ReadDICNT two digits", kDigital, nothing,
     CALL(LONG v = 9; BOOL ok = VAM(sdk, vam_ReadDICNT)(w.port, w.slot, 4, 20, &v); out = std::to_string(v); return ok;),
     "#AA04", "#0004", 1, "0", 0},
    {"ClearDICNT", kDigital, [](hw::VeskModule& m) { m.set_inputs(0x10); },
     CALL(BOOL ok = VAM(sdk, vam_ClearDICNT)(w.port, w.slot, 4, 16); out = std::to_string(w.module->input_edges(4));
          return ok;),
     "$AAC4", "$00C4", 1, "0", 0},
    // ---- analog inputs: 5.123, -2.5 and 12 (over range) ----
    {"ReadAI", kAnalogIn, nothing,
     CALL(float v = 0; BOOL ok = VAM(sdk, vam_ReadAI)(w.port, w.slot, 1, 3, &v); out = num(v); return ok;), "#AA1",
     "#001", 1, "-2.5", 0},
    {"ReadAI one channel", kAnalogIn, nothing,
     CALL(float v = 0; BOOL ok = VAM(sdk, vam_ReadAI)(w.port, w.slot, 0, 1, &v); out = num(v); return ok;), "#AA",
     "#000", 1, "5.123", 0},
    {"ReadAI eleven channels", kAnalogIn, nothing,
     CALL(float v = 0; BOOL ok = VAM(sdk, vam_ReadAI)(w.port, w.slot, 1, 11, &v); out = num(v); return ok;), "#AA01",
     "#001", 1, "-2.5", 0},
    {"ReadAI over range", kAnalogIn, nothing,
     CALL(float v = 0; BOOL ok = VAM(sdk, vam_ReadAI)(w.port, w.slot, 2, 3, &v); out = num(v); return ok;), "#AA2",
     "#002", 0, "9999", VAM_ERR_UART_OVER_RANGE},
    {"ReadAI under range", kAnalogIn, [](hw::VeskModule& m) { m.set_analog(1, -11); },
     CALL(float v = 1; BOOL ok = VAM(sdk, vam_ReadAI)(w.port, w.slot, 1, 3, &v); out = num(v); return ok;), "#AA1",
     "#001", 0, "-0", VAM_ERR_UART_UNDER_RANGE},
    {"ReadAIHex", kAnalogIn, [](hw::VeskModule& m) { m.set_hex(true); },
     CALL(DWORD v = 0; BOOL ok = VAM(sdk, vam_ReadAIHex)(w.port, w.slot, 0, 3, &v); out = hex(v); return ok;), "#aa0",
     "#000", 1, "4193", 0},
    {"ReadAIHex over range", kAnalogIn, [](hw::VeskModule& m) { m.set_hex(true); },
     CALL(DWORD v = 0; BOOL ok = VAM(sdk, vam_ReadAIHex)(w.port, w.slot, 2, 3, &v); out = hex(v); return ok;), "#aa2",
     "#002", 0, "7FFF", VAM_ERR_UART_OVER_RANGE},
    {"ReadAIAll", kAnalogIn, nothing,
     CALL(float v[VAM_AI_VALUES_MAX] = {}; BOOL ok = VAM(sdk, vam_ReadAIAll)(w.port, w.slot, v);
          out = num(v[0]) + " " + num(v[1]) + " " + num(v[2]) + " " + num(v[3]); return ok;),
     "#AA", "#00", 1, "5.123 -2.5 9999 0", VAM_ERR_UART_OVER_RANGE},
    {"ReadAIAllHex", kAnalogIn, [](hw::VeskModule& m) { m.set_hex(true); },
     CALL(DWORD v[VAM_AI_VALUES_MAX] = {}; BOOL ok = VAM(sdk, vam_ReadAIAllHex)(w.port, w.slot, v);
          out = hex(v[0]) + " " + hex(v[1]) + " " + hex(v[2]) + " " + hex(v[3]); return ok;),
     "#AA", "#00", 1, "4193 E000 7FFF 0", 0},
    // ---- analog outputs ----
    {"WriteAO zero", kAnalogOut, [](hw::VeskModule& m) { m.set_analog(2, 3); },
     CALL(BOOL ok = VAM(sdk, vam_WriteAO)(w.port, w.slot, 2, 4, 0.0f); out = num(w.module->analog(2) + 0.0); return ok;),
     "#AA2+00.000", "#002-00.000", 1, "0", 0},
    {"WriteAO negative", kAnalogOut, nothing,
     CALL(BOOL ok = VAM(sdk, vam_WriteAO)(w.port, w.slot, 1, 4, -1.25f); out = num(w.module->analog(1)); return ok;),
     "#AA1-01.250", "#001-01.250", 1, "-1.25", 0},
    {"WriteAO one channel", kAnalogOut, nothing,
     CALL(BOOL ok = VAM(sdk, vam_WriteAO)(w.port, w.slot, 0, 1, 5.0f); out = num(w.module->analog(0)); return ok;),
     "#AA05.000", "#00005.000", 1, "5", 0},
    {"ReadAO", kAnalogOut, [](hw::VeskModule& m) { m.set_analog(3, 7.5); },
     CALL(float v = 0; BOOL ok = VAM(sdk, vam_ReadAO)(w.port, w.slot, 3, 4, &v); out = num(v); return ok;), "$AA63",
     "$0063", 1, "7.5", 0},
    {"ReadAO one channel", kAnalogOut, [](hw::VeskModule& m) { m.set_analog(0, 2.25); },
     CALL(float v = 0; BOOL ok = VAM(sdk, vam_ReadAO)(w.port, w.slot, 0, 1, &v); out = num(v); return ok;), "$AA6",
     "$0060", 1, "2.25", 0},
    // ---- counters ----
    {"ReadCNT decimal", kCounter, [](hw::VeskModule& m) { m.set_counter(1, 4000000000u); },
     CALL(DWORD v = 0; BOOL ok = VAM(sdk, vam_ReadCNT)(w.port, w.slot, 1, &v); out = std::to_string(v); return ok;),
     "#AA1", "#001", 1, "4000000000", 0},
    {"ReadCNT hexadecimal", kCounter,
     [](hw::VeskModule& m) {
         // The export is not told the number format, as its arguments are of the same kind as in
         // the decimal row; it has to recognise it from the reply.
         m.set_hex(true);
         // The letters make sure that the value cannot pass as decimal digits.
         m.set_counter(0, 0xBEEF);
     },
     CALL(DWORD v = 0; BOOL ok = VAM(sdk, vam_ReadCNT)(w.port, w.slot, 0, &v); out = hex(v); return ok;), "#AA0",
     "#000", 1, "BEEF", 0},
    {"ClearCNT", kCounter, [](hw::VeskModule& m) { m.set_counter(1, 5); },
     CALL(BOOL ok = VAM(sdk, vam_ClearCNT)(w.port, w.slot, 1); out = std::to_string(w.module->counter(1)); return ok;),
     "$AA61", "$0061", 1, "0", 0},
    {"ReadCNTOverflow decimal", kCounter, [](hw::VeskModule& m) { m.set_overflow(1, 7); },
     CALL(DWORD v = 0; BOOL ok = VAM(sdk, vam_ReadCNTOverflow)(w.port, w.slot, 1, &v); out = std::to_string(v);
          return ok;),
     "$AA71", "$0071", 1, "7", 0},
    {"ReadCNTOverflow hexadecimal", kCounter,
     [](hw::VeskModule& m) {
         // As with ReadCNT, the module's mode changes the reply while the command keeps its form.
         m.set_hex(true);
         m.set_overflow(0, 0xABC);
     },
     CALL(DWORD v = 0; BOOL ok = VAM(sdk, vam_ReadCNTOverflow)(w.port, w.slot, 0, &v); out = hex(v); return ok;),
     "$AA70", "$0070", 1, "ABC", 0},
    {"ReadCNT channel 16 refused", kCounter, nothing,
     CALL(DWORD v = 0; return VAM(sdk, vam_ReadCNT)(w.port, w.slot, 16, &v);), "", "", 0, "", VAM_ERR_CHANNEL_RANGE},
};

#undef CALL

// Turns a table pattern into the exact bytes the module should have received. With address 0x0A,
// "#AA1" becomes "#0A1" and "#aa0" becomes "#0a0", each followed by a carriage return.
std::string expected_command(const char* pattern, unsigned address, bool lower) {
    std::string out(pattern);
    // Nothing sent means no bytes at all, so no carriage return may be added.
    if (out.empty()) return out;
    // The first match is the address, even when data follow that also begin with A: "@AAA5" for
    // address 3 gives "@03A5". Slot patterns spell their 00 out, find nothing and stay as they
    // are.
    const auto at = out.find(lower ? "aa" : "AA");
    char digits[3];
    // Room for two digits and the terminator, so addresses must not exceed 0xFF.
    std::snprintf(digits, sizeof digits, lower ? "%02x" : "%02X", address);
    if (at != std::string::npos) out.replace(at, 2, digits);
    return out + "\r";
}

class VeskIoTest : public SerialSdk {};

// Walks the whole table once per route. Expectations do not stop the loop, so one run reports
// every row that fails, and the text in where tells which row and route it was.
TEST_F(VeskIoTest, EveryRowOnBothSerialRoutes) {
    for (const bool remote : {true, false}) {
        for (const Row& row : kRows) {
            // The loop variable hides the fixture's remote(), hence the this-> in front of it.
            hw::VeskModule& m = remote ? this->remote(kRemoteAddress[row.kind]) : local(kLocalSlot[row.kind]);
            // Rows of one kind share a module, so each must start afresh: the hexadecimal ReadCNT
            // row switches the counter module's format, and decimal rows follow it. The reset has
            // to come before setup, or it would undo it.
            m.reset();
            row.setup(m);
            // The port and the slot argument must belong to the same route; kDigital is
            // VAM_REMOTE_SLOT + 3 on the network and plain 2 on the backplane.
            const Where w{remote ? network : backplane,
                          remote ? VAM_REMOTE_SLOT + static_cast<int>(kRemoteAddress[row.kind]) : kLocalSlot[row.kind],
                          &m, remote};
            // A nonzero seed, so that rows with code 0 prove that a successful call clears the
            // last error instead of leaving it alone.
            VAM(sdk, vam_SetLastError)(0x77);
            std::string result;
            const BOOL ok = row.call(sdk, w, result);
            const std::string where = std::string(row.name) + (remote ? " (remote)" : " (in a slot)");
            EXPECT_EQ(ok, row.ok) << where;
            // Checked on refused calls too: "WriteDO 0 refused" expects the outputs to be still
            // FF.
            if (*row.result) {
                EXPECT_EQ(result, row.result) << where;
            }
            // Read after the row's call and before any other export, so the code is the one that
            // call left.
            EXPECT_EQ(error(), row.ok && row.code == 0 ? 0u : row.code) << where;
            const char* pattern = remote ? row.remote_command : row.local_command;
            // The whole received text is compared. For a refused row the pattern is empty, which
            // proves that the export turned the arguments down before sending anything.
            EXPECT_EQ(m.received(), expected_command(pattern, remote ? kRemoteAddress[row.kind] : 0,
                                                     std::string(pattern).find("aa") != std::string::npos))
                << where;
            // Applies just to slot rows that sent a command, since a refused call has no need to
            // route.
            if (!remote && *pattern) {
                // The routing value has a 0 bit for the chosen slot and 1 for the others: slot 2
                // gives 0xFB. The cast cuts the inverted int down to the 8 bits that are compared.
                EXPECT_EQ(sdk.machine().board().backplane().state().routing,
                          static_cast<std::uint8_t>(~(1u << kLocalSlot[row.kind])))
                    << where << ": routed before the command, or the module would not have heard it";
            }
        }
    }
}

}  // namespace
