#pragma once

#include <xcb/xcb.h>

// One ConvertSelection request of the clipboard reader, and whether a
// SelectionNotify is its answer. Each request of one read has a property of
// its own, so an answer that comes after its request was given up (an owner
// that takes 6 s for one target while the next is already asked for) names
// another property, or another target, and is never taken for the answer to
// the request now waiting. Owners echo the request's time in their answer.
struct X11SelectionRequest {
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t selection = XCB_NONE;
    xcb_atom_t target = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    xcb_timestamp_t time = XCB_CURRENT_TIME;

    // A refusal names no property (None); it still names target and time.
    bool isAnsweredBy(const xcb_selection_notify_event_t &answer) const
    {
        return answer.requestor == requestor && answer.selection == selection
            && answer.target == target && answer.time == time
            && (answer.property == property || answer.property == XCB_NONE);
    }
};
