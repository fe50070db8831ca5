/*
 * Maps a connection slot's status to what a timer tick should do with it and to the colour of its
 * status box; both are plain switches with no shared state.
 */
#include "SlotStatus.h"

SlotTimeout slotTimeout(SlotStatus status, double elapsed)
{
    switch (status) {
    case SlotStatus::LookingUp:
        // The limit is strict: a lookup that has run exactly 15 seconds gives None, and one at
        // 15.1 seconds gives TimeOut.
        return elapsed > kLookupLimit ? SlotTimeout::TimeOut : SlotTimeout::None;
    case SlotStatus::Fetching:
        return elapsed > kFetchLimit ? SlotTimeout::TimeOut : SlotTimeout::None;
    // Both failure states are shown for kFailedHold seconds before the slot is released.
    case SlotStatus::SocketError:
    case SlotStatus::TimedOut:
        return elapsed > kFailedHold ? SlotTimeout::Release : SlotTimeout::None;
    // Idle, NeverUsed and Complete never time out here.
    default:
        return SlotTimeout::None;
    }
}

quint32 slotStatusColor(SlotStatus status)
{
    switch (status) {
    case SlotStatus::Idle:
        return 0xC0C0C0; // palette 7
    case SlotStatus::LookingUp:
        return 0xFFFF00; // palette 14
    case SlotStatus::Fetching:
        return 0x00FF00; // palette 10
    case SlotStatus::SocketError:
        return 0xFFC0C0;
    case SlotStatus::TimedOut:
        return 0xFF0000; // palette 12
    case SlotStatus::NeverUsed:
    case SlotStatus::Complete:
    default:
        return 0x008000; // palette 2
    }
}
