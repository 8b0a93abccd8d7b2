// The device-control entry point: the transport checks, then the core.
#include <atomic>
#include <cstring>

#include "zev_context.h"

using namespace zev;

// Validates a control call, turns its code into a request number and hands copies of both records
// to the shared core. A handle with no open, a short or null buffer and an unknown code each fail
// with a last error; a refusal by a handler still returns TRUE and shows only in the reply's
// status word.
ZEV_EXPORT BOOL ZEV_IOControl(STREAM_CONTEXT openContext, DWORD code, PBYTE in, DWORD inLength, PBYTE out,
                              DWORD outLength, PDWORD actualOut) {
    constexpr DWORD kRecordBytes = sizeof(MotionRequest);
    DeviceContext* ctx = context_of(openContext);
    if (ctx == nullptr || std::atomic_ref<LONG>(ctx->openCount).load() == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (out == nullptr || outLength < kRecordBytes || actualOut == nullptr || in == nullptr ||
        inLength < kRecordBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *actualOut = kRecordBytes;
    const std::uint16_t success = DRV_SUCCESS;
    std::memcpy(out, &success, sizeof success);

    const int number = tavro::core::request_number_ce(code);
    if (number < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The records may be one buffer and need not be aligned: work on copies.
    MotionRequest request;
    MotionRequest reply;
    std::memcpy(&request, in, sizeof request);
    // Starting from the caller's bytes keeps whatever the handler does not write.
    std::memcpy(&reply, out, sizeof reply);
    tavro::core::dispatch_request(ctx->core, static_cast<std::uint32_t>(number), request, reply);
    std::memcpy(out, &reply, sizeof reply);
    return TRUE;
}
