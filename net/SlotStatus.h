#pragma once

#include <QtGlobal>

// The states of a connection slot, in the order a fetch goes through them.
enum class SlotStatus {
    NeverUsed = 0,
    Idle = 1,
    LookingUp = 2,    // host lookup started
    Fetching = 3,     // connecting, request sent, reply being collected
    Complete = 4,     // the server closed; the reply is being handled
    SocketError = 5,
    TimedOut = 6,
};

// Time-out limits, in seconds, measured from the slot's last step.
inline constexpr double kLookupLimit = 15;
inline constexpr double kFetchLimit = 20;
inline constexpr double kFailedHold = 2;

// What a tick does to a slot that has been in `status` for `elapsed` seconds.
enum class SlotTimeout {
    None,
    TimeOut,  // a lookup or fetch ran too long: the slot shows TimedOut
    Release,  // an error or time-out has been shown long enough: Idle, report a failure
};
SlotTimeout slotTimeout(SlotStatus status, double elapsed);

// A slot is free for a new fetch when it was never used or is idle.
inline bool isFreeStatus(SlotStatus status) { return status == SlotStatus::NeverUsed || status == SlotStatus::Idle; }

// The background colour of a slot's status box as 0xRRGGBB.
quint32 slotStatusColor(SlotStatus status);
