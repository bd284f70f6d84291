#pragma once
// Public device commands that open the device dialogs (configure, details, first-time setup,
// firmware update) come with those dialogs. The main dialog calls each one when the core
// has it; until then the command does nothing.
#include <type_traits>
#include <utility>

#include <wx/string.h>

namespace core_optional {

#define TAVORI_OPTIONAL_CORE_COMMAND(Name)                                                     \
    template <typename Core, typename = void>                                                  \
    struct Has##Name : std::false_type {};                                                     \
    template <typename Core>                                                                   \
    struct Has##Name<Core, std::void_t<decltype(std::declval<Core&>().Name(                   \
                               std::declval<const wxString&>()))>> : std::true_type {};        \
    /* True with *result set when the core has the command. */                                 \
    template <typename Core>                                                                   \
    bool Name(Core* core, const wxString& mac, int* result) {                                  \
        if constexpr (Has##Name<Core>::value) {                                                \
            *result = core->Name(mac);                                                         \
            return true;                                                                       \
        } else {                                                                               \
            (void)core;                                                                        \
            (void)mac;                                                                         \
            (void)result;                                                                      \
            return false;                                                                      \
        }                                                                                      \
    }

TAVORI_OPTIONAL_CORE_COMMAND(ConfigureServer)
TAVORI_OPTIONAL_CORE_COMMAND(ShowServerDetail)
TAVORI_OPTIONAL_CORE_COMMAND(RunQuickSetup)
TAVORI_OPTIONAL_CORE_COMMAND(UpdateFirmware)

#undef TAVORI_OPTIONAL_CORE_COMMAND

}  // namespace core_optional
