#pragma once
// Events the Wake-on-LAN dialog sends to its parent (the main dialog) so that the main
// dialog's own store drops the same devices. Both are wxCommandEvent with id 0, processed at
// once (ProcessEvent) before the dialog changes its own store.
//   EVT_WOL_REMOVE_DEVICE:  client data is the removed entry's MAC list
//                           (const tavori::StringArray*), valid only while the event is handled;
//                           the main dialog calls store.Remove(list, true).
//   EVT_WOL_REMOVE_OFFLINE: the main dialog calls store.RemoveOffline(true).
#include <wx/event.h>

wxDECLARE_EVENT(EVT_WOL_REMOVE_DEVICE, wxCommandEvent);
wxDECLARE_EVENT(EVT_WOL_REMOVE_OFFLINE, wxCommandEvent);
