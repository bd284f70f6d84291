// Fuzz target over the name, address and time dialog's rules: what a device-information
// answer fills in, then the OK rules over the boxes as the dialog fills them or as typed.
// Input: 1 byte of flags (1 DHCP, 2 the name box is there, 4 the boxes hold typed texts taken
// from the answer's tags 100 to 111), then the answer, copied into a buffer of exactly its
// size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "FindConfigRules.h"
#include "FuzzChecks.h"
#include "Packet.h"
#include "WireText.h"

using namespace fuzzcheck;

namespace {

wxString Typed(const uint8_t* answer, int length, uint32_t tag) {
    char text[256];
    const int n = FindTagString(answer, length, tag, text, int(sizeof text));
    return WireTextToString(text, size_t(n));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    const uint8_t flags = data[0];
    const size_t length = size - 1;
    const std::unique_ptr<uint8_t[]> answer(new uint8_t[length ? length : 1]);
    if (length) std::memcpy(answer.get(), data + 1, length);
    const uint8_t* a = length ? answer.get() : nullptr;

    const FindConfigValues values = ReadFindConfigAnswer(a, int(length));
    RequireWx(values.name, 255);
    RequireWx(values.month, 2);
    RequireWx(values.day, 2);
    RequireWx(values.year, 4);
    RequireWx(values.hour, 2);
    RequireWx(values.minute, 2);
    RequireWx(values.second, 2);
    // The date's three parts come together or not at all; the same for the time.
    Require(values.month.empty() == values.year.empty());
    Require(values.hour.empty() == values.second.empty());

    FindConfigTexts boxes;
    boxes.hasNameBox = (flags & 2) != 0;
    boxes.dhcp = (flags & 1) != 0;
    boxes.name = values.name;
    boxes.month = values.month, boxes.day = values.day, boxes.year = values.year;
    boxes.hour = values.hour, boxes.minute = values.minute, boxes.second = values.second;
    boxes.address = DottedAddress(values.address);
    boxes.mask = DottedAddress(values.mask);
    boxes.gateway = DottedAddress(values.gateway);
    RequireWx(boxes.address, 15);
    const FindConfigInitial initial = InitialFrom(boxes, values);
    if (flags & 4) {
        wxString* typed[] = {&boxes.name, &boxes.year,   &boxes.month,  &boxes.day,
                             &boxes.hour, &boxes.minute, &boxes.second, &boxes.address,
                             &boxes.mask, &boxes.gateway};
        for (uint32_t i = 0; i < sizeof typed / sizeof typed[0]; ++i) {
            uint8_t probe = 0;
            if (FindTag(a, int(length), 100 + i, &probe, 1) > 0)
                *typed[i] = Typed(a, int(length), 100 + i);
        }
    }

    const FindConfigVerdict v = CheckFindConfigOk(boxes, initial);
    RequireWx(v.message, 200);
    switch (v.outcome) {
        case FindConfigOutcome::Close:
            Require(v.field == FindConfigField::None && v.message.empty());
            if (!boxes.dhcp) {
                Require(v.address != 0 && v.mask != 0);
                Require(IsUsableAddressText(boxes.address) && IsUsableAddressText(boxes.mask));
            } else {
                Require(v.address == initial.address && v.mask == initial.mask);
            }
            Require(!v.settingsChanged || v.modified);
            Require(!v.dateTimeChanged || v.modified);
            break;
        case FindConfigOutcome::NameMessage:
            Require(v.field == FindConfigField::Name && boxes.hasNameBox);
            break;
        case FindConfigOutcome::FieldMessage:
            Require(!v.message.empty());
            break;
        case FindConfigOutcome::AddressUndo:
            Require(!boxes.dhcp && v.message.empty());
            Require(v.field == FindConfigField::Address || v.field == FindConfigField::Mask ||
                    v.field == FindConfigField::Gateway);
            break;
    }
    for (const wxString* text : {&boxes.address, &boxes.mask, &boxes.gateway}) {
        const AddressLeaveAction act = OnAddressLeft(*text, DottedAddress(initial.address));
        Require(act == AddressLeaveAction::Keep || !IsUsableAddressText(*text));
    }
    HasSpecialCharacter(boxes.name);
    return 0;
}
