// The counters the waits for a quiet computer read: the network interfaces' octets and the
// processor's times.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>
// The interface table of Windows Vista and later, declared here whatever version the headers
// take the program to be for.
#include <netioapi.h>

namespace kestrune::win32 {

// Whether an interface's traffic is the computer's own: one that is up, not the loopback
// (traffic that never leaves the computer) and not a filter, which repeats the traffic of the
// adapter below it.
bool countsTraffic(const MIB_IF_ROW2& row);

} // namespace kestrune::win32
