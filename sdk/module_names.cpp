// The name and class of the module in a slot, from its id byte.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "sdk/ports.h"
#include "vam_sdk.h"

namespace {

constexpr BYTE kSerialModuleId = 0xFF;
constexpr BYTE kUnknownCode = 0xFF;
constexpr BYTE kUnknownClass = 0x40;
constexpr char kSerialModuleName[] = "Vesk Module";
// A module's model name is this base plus its code, in decimal.
constexpr int kModelBase = 6000;
constexpr std::size_t kNameSize = 12;

struct KnownModule {
    BYTE id;
    BYTE code;
    BYTE module_class;
    const char* suffix;
};

// The model numbering of the modules the controller knows: the code is the
// model's number past the base; eight models carry a letter suffix.
constexpr KnownModule kModules[] = {
    {3, 10, 0x80, ""},    {5, 11, 0x80, ""},    {6, 12, 0x80, ""},    {7, 13, 0x80, ""},
    {8, 14, 0x80, ""},    {9, 15, 0x80, ""},    {13, 20, 0x80, "D"},  {14, 21, 0x80, "D"},
    {15, 22, 0x80, ""},   {16, 23, 0x80, ""},   {17, 24, 0x80, ""},   {18, 25, 0x80, ""},
    {19, 26, 0x80, ""},   {25, 30, 0x80, ""},   {26, 31, 0x80, ""},   {27, 32, 0x80, ""},
    {30, 35, 0x80, "P"},  {31, 36, 0x80, "P"},  {32, 40, 0x80, ""},   {33, 41, 0x80, ""},
    {34, 42, 0x80, ""},   {35, 43, 0x80, ""},   {36, 44, 0x80, ""},   {37, 45, 0x80, ""},
    {38, 46, 0x80, ""},   {48, 50, 0x80, ""},   {49, 51, 0x80, ""},   {68, 60, 0x80, "W"},
    {69, 61, 0x80, "W"},  {72, 62, 0x80, ""},   {82, 70, 0x80, ""},   {83, 71, 0x80, ""},
    {84, 72, 0x80, ""},   {85, 73, 0x80, "H"},  {97, 80, 0x80, ""},   {133, 90, 0x80, "L"},
    {197, 91, 0x80, "LP"}, {20, 100, 0xC0, ""},  {28, 101, 0xC0, ""},  {45, 102, 0xC0, ""},
    {21, 110, 0xC2, ""},  {22, 111, 0xC2, ""},  {29, 112, 0xC2, ""},  {55, 113, 0xC2, ""},
    {23, 120, 0xC3, ""},  {24, 121, 0xC3, ""},  {98, 122, 0xC3, ""},  {47, 130, 0xE0, ""},
    {46, 131, 0xE2, ""},  {44, 132, 0xE3, ""},
};
static_assert(std::size(kModules) == 50);

const KnownModule* known(BYTE id) {
    for (const KnownModule& m : kModules)
        if (m.id == id) return &m;
    return nullptr;
}

// What the last name or type query found in each slot.
BYTE slot_code[vam::kSlots] = {};
BYTE slot_class[vam::kSlots] = {};

// The id byte of an occupied slot, its code and class recorded; nothing for an empty slot.
const KnownModule* query(BYTE slot, BYTE& id) {
    id = vam::in(vam::slot_port(slot, 0));
    const KnownModule* m = known(id);
    slot_code[slot] = m != nullptr ? m->code : kUnknownCode;
    slot_class[slot] = m != nullptr ? m->module_class : kUnknownClass;
    return m;
}

}  // namespace

extern "C" {

DWORD vam_GetModuleType(BYTE slot) {
    if (!_vam_slot_exists(slot)) return 0;
    BYTE id = 0;
    query(slot, id);
    return slot_class[slot];
}

DWORD vam_GetModuleName(BYTE slot, char* name) {
    name[0] = 0;
    if (!_vam_slot_exists(slot)) return 0;
    BYTE id = 0;
    const KnownModule* m = query(slot, id);
    if (id == kSerialModuleId) {
        std::memcpy(name, kSerialModuleName, sizeof kSerialModuleName);
    } else if (m != nullptr) {
        std::snprintf(name, kNameSize, "%d%s", kModelBase + m->code, m->suffix);
    }
    return slot_code[slot];
}

}  // extern "C"
