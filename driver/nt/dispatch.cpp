// Create, close and device-control requests of the kernel driver.
#include <atomic>
#include <cstring>

#include "device_context.h"

namespace tavrof {
namespace {

constexpr ULONG kRecordBytes = sizeof(MotionRequest);
constexpr std::size_t kNamePrefixChars = sizeof("KORVX_IOCTL_") - 1;

NTSTATUS complete(PIRP irp, NTSTATUS status, ULONG_PTR information) {
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

// Runs one decoded request on the record in the system buffer, in place.
void run_request(DeviceContext& ctx, std::uint32_t number, void* systemBuffer) {
    MotionRequest record;
    std::memcpy(&record, systemBuffer, sizeof record);
    tavro::core::dispatch_request(ctx.core, number, record, record);
    std::memcpy(systemBuffer, &record, sizeof record);
}

}  // namespace

NTSTATUS dispatch_create(PDEVICE_OBJECT device, PIRP irp) {
    DbgPrint("\n");
    DeviceContext* ctx = context_of(device);
    if (ctx == nullptr) return complete(irp, STATUS_INSUFFICIENT_RESOURCES, 0);
    // The count is only ever 0 or 1, so exchanging in a 1 takes the device in
    // one step and tells a second opener that it lost.
    if (InterlockedExchange(&ctx->OpenHandleCount, 1) != 0) {
        DbgPrint(" pDevExt->OpenHandleCount != 0 \n");
        return complete(irp, STATUS_INSUFFICIENT_RESOURCES, 0);
    }
    return complete(irp, STATUS_SUCCESS, 0);
}

NTSTATUS dispatch_close(PDEVICE_OBJECT device, PIRP irp) {
    DbgPrint("\n");
    DeviceContext* ctx = context_of(device);
    if (ctx == nullptr) return complete(irp, STATUS_INSUFFICIENT_RESOURCES, 0);
    // Only the one handle's owner closes, so nothing races between the test
    // and the decrement; the read is atomic against a concurrent create.
    if (std::atomic_ref<LONG>(ctx->OpenHandleCount).load() == 0)
        return complete(irp, STATUS_DEVICE_NOT_READY, 0);
    InterlockedDecrement(&ctx->OpenHandleCount);
    return complete(irp, STATUS_SUCCESS, 0);
}

NTSTATUS dispatch_device_control(PDEVICE_OBJECT device, PIRP irp) {
    DeviceContext* ctx = context_of(device);
    const PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    const auto& params = stack->Parameters.DeviceIoControl;
    void* buffer = irp->AssociatedIrp.SystemBuffer;
    if (ctx == nullptr || buffer == nullptr || params.InputBufferLength < kRecordBytes ||
        params.OutputBufferLength < kRecordBytes)
        return complete(irp, STATUS_UNSUCCESSFUL, 0);

    NTSTATUS status = STATUS_SUCCESS;
    ULONG_PTR information = kRecordBytes;
    const std::uint16_t success = DRV_SUCCESS;
    std::memcpy(buffer, &success, sizeof success);

    ExAcquireFastMutex(&ctx->deviceMutex);
    const int number = tavro::core::request_number_xp(params.IoControlCode);
    if (number >= 0) {
        DbgPrint("IOControl(Korvx_IOCTL_%s)\r\n", tavro::core::request_name(number) + kNamePrefixChars);
        // A device whose slot did not hold its module answers only the card
        // type: its port base may name ports of another device.
        if (ctx->slotPresent || number == KORVX_REQ_CARD_TYPE_GET) {
            run_request(*ctx, static_cast<std::uint32_t>(number), buffer);
        } else {
            status = STATUS_DEVICE_NOT_READY;
            information = 0;
        }
    } else {
        DbgPrint("korvxf: Unsupported IOCTL Call\n");
        status = STATUS_UNSUCCESSFUL;
        information = 0;
    }
    ExReleaseFastMutex(&ctx->deviceMutex);
    return complete(irp, status, information);
}

}  // namespace tavrof
