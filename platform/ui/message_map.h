/*
 * Turns the macro lines of a class's message map into constant tables that lead from a raw message
 * to a typed member call. Each ON_ macro calls a builder such as window_message, command or
 * notify, which fills a MessageEntry and instantiates a thunk for that one member.
 * BEGIN_MESSAGE_MAP and END_MESSAGE_MAP wrap the entries in a function that returns the class's
 * MessageMap, linked to the base class's through a function pointer. A thunk gets the target as a
 * CCmdTarget, casts it to the handler's class, unpacks wParam and lParam and hands back the
 * LRESULT. The tables hold no mutable state, and a handler whose signature does not fit its
 * message fails to compile.
 */
#pragma once
// Message maps: per class a constexpr table of entries, each a message (and
// notification code and control id range) with a small function that cracks
// the message's parameters and calls the member. The handler's class is taken
// from the member pointer, so an entry cannot call a member of another class.
//
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//       ON_WM_TIMER()
//       ON_BN_CLICKED(IDC_START, &CMyDlg::OnStart)
//       ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, &CMyDlg::OnSelchangedTree)
//   END_MESSAGE_MAP()
//
// with DECLARE_MESSAGE_MAP() in the class. A map is searched from the
// class's own table to its bases'; the first entry that matches handles the
// message.
#include <type_traits>

#include "platform/ui/geometry.h"
#include "platform/ui/messages.h"

// Declarations suffice because only pointers to these classes pass through here. The downcasts
// that need a full class sit in templates, which are instantiated where a map is defined.
class CCmdTarget;
class CWnd;
class CDC;
class CCmdUI;

// Marks message handlers in class declarations; it means nothing.
#define afx_msg

namespace tavro::ui {

// Messages reflected to the control that sent them: WM_REFLECT_BASE + message.
inline constexpr UINT WM_REFLECT_BASE = 0xBC00;
// The command-state request, carried as a WM_COMMAND notification code.
inline constexpr UINT CN_UPDATE_COMMAND_UI = 0xFFFFFFFFu;
// The colour requests of all control kinds (WM_CTLCOLORMSGBOX ...
// WM_CTLCOLORSTATIC) reach a map as this one message, with a ColourRequest.
inline constexpr UINT WM_CTLCOLOR_ANY = 0x0019;
// Passed by address in lParam, so it must outlive the call. `kind` keeps the control type that is
// lost when the separate colour messages become one.
struct ColourRequest {
    CDC* dc;
    CWnd* control;
    UINT kind;  // CTLCOLOR_BTN, ...
};

// Calls the handler. `handled` is cleared by handlers that may decline
// (the _EX reflections returning FALSE).
using Thunk = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, bool& handled);

// A default-constructed entry is the table's terminator. Its null thunk marks the end, not its
// message number, since 0 is also WM_NULL.
struct MessageEntry {
    UINT message = 0;
    UINT code = 0;
    // Both ends belong to the range: an entry for a single control stores its id twice.
    UINT first_id = 0;
    UINT last_id = 0;
    Thunk thunk = nullptr;
};

struct MessageMap {
    // A function rather than a pointer to the base's map, because that map is a local static of
    // the base's own function and cannot be named from outside.
    const MessageMap* (*base)();
    const MessageEntry* entries;  // ends with an entry without thunk
};

// Left undefined on purpose of the match below: a pointer that is not to a plain member function,
// such as one to a const member, finds no specialization and stops the compilation.
template <class F>
struct member_class;
template <class T, class R, class... A>
struct member_class<R (T::*)(A...)> {
    using type = T;
};
// For a handler that a class merely inherits, &Derived::OnX has the type of a pointer to the
// base's member, so this yields the base that declares it. A virtual handler still reaches the
// override.
template <auto F>
using class_of = typename member_class<decltype(F)>::type;

template <auto F>
class_of<F>* as(CCmdTarget* t) {
    // Unchecked at run time: the target must be an object of the class whose map, or a derived
    // class's map, led here.
    return static_cast<class_of<F>*>(t);
}

// The class-library object of a window handle carried in a parameter
// (a temporary one for a window without its own).
CWnd* window_of(HWND hwnd);
// WPARAM is unsigned and LPARAM signed, so overloading picks the right conversion for whichever
// parameter carries the handle.
inline CWnd* window_of(WPARAM w) { return window_of(reinterpret_cast<HWND>(w)); }
inline CWnd* window_of(LPARAM l) { return window_of(reinterpret_cast<HWND>(l)); }
CDC* dc_of(WPARAM w);

// ---- window messages, cracked as the class library does ------------------------------
template <UINT Msg, auto F>
LRESULT crack(CCmdTarget* t, WPARAM w, LPARAM l, bool&) {
    // The bool parameter has no name because these handlers cannot decline: `handled` stays as the
    // caller set it.
    auto* self = as<F>(t);
    // Only the branch for Msg is instantiated, so F has to fit that one call and no other. For
    // WM_SIZE with lParam 0x00C80140, for example, the handler gets width 320 from the low word
    // and height 200 from the high word.
    if constexpr (Msg == WM_TIMER) {
        (self->*F)(static_cast<UINT_PTR>(w));
    } else if constexpr (Msg == WM_DESTROY || Msg == WM_CLOSE || Msg == WM_PAINT || Msg == WM_CANCELMODE ||
                         Msg == WM_SYSCOLORCHANGE) {
        (self->*F)();
    } else if constexpr (Msg == WM_SYSCOMMAND) {
        (self->*F)(static_cast<UINT>(w), l);
    } else if constexpr (Msg == WM_QUERYDRAGICON) {
        return reinterpret_cast<LRESULT>((self->*F)());
    } else if constexpr (Msg == WM_DRAWITEM) {
        (self->*F)(static_cast<int>(w), reinterpret_cast<LPDRAWITEMSTRUCT>(l));
        // Tells the sender that the item was drawn; the handler itself returns nothing that is
        // used.
        return TRUE;
    } else if constexpr (Msg == WM_MOUSEMOVE || Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONUP ||
                         Msg == WM_LBUTTONDBLCLK || Msg == WM_RBUTTONDOWN || Msg == WM_RBUTTONUP) {
        (self->*F)(static_cast<UINT>(w), CPoint(l));
    } else if constexpr (Msg == WM_KILLFOCUS || Msg == WM_SETFOCUS) {
        (self->*F)(window_of(w));
    } else if constexpr (Msg == WM_ACTIVATE) {
        (self->*F)(LOWORD(w), window_of(l), static_cast<BOOL>(HIWORD(w)));
    } else if constexpr (Msg == WM_ENABLE) {
        (self->*F)(static_cast<BOOL>(w));
    } else if constexpr (Msg == WM_SETCURSOR) {
        // The handler's answer is passed on, as it decides whether the cursor still needs setting.
        // The low word of lParam is the hit-test code and the high word the mouse message.
        return (self->*F)(window_of(w), LOWORD(l), HIWORD(l));
    } else if constexpr (Msg == WM_GETDLGCODE) {
        return static_cast<LRESULT>((self->*F)());
    } else if constexpr (Msg == WM_SIZE) {
        (self->*F)(static_cast<UINT>(w), static_cast<int>(LOWORD(l)), static_cast<int>(HIWORD(l)));
    } else if constexpr (Msg == WM_SHOWWINDOW) {
        (self->*F)(static_cast<BOOL>(w), static_cast<UINT>(l));
    } else if constexpr (Msg == WM_KEYDOWN || Msg == WM_KEYUP || Msg == WM_CHAR) {
        (self->*F)(static_cast<UINT>(w), static_cast<UINT>(l & 0xFFFF), static_cast<UINT>(HIWORD(l)));
    } else if constexpr (Msg == WM_ERASEBKGND) {
        // The result says whether the background was erased, so it must not be replaced by the 0
        // at the end.
        return (self->*F)(dc_of(w));
    } else if constexpr (Msg == WM_CTLCOLOR_ANY) {
        auto* r = reinterpret_cast<const ColourRequest*>(l);
        // The handler returns a brush handle, which travels back to the sender as an integer.
        return reinterpret_cast<LRESULT>((self->*F)(r->dc, r->control, r->kind));
    } else if constexpr (Msg == WM_REFLECT_BASE + WM_CTLCOLOR_ANY) {
        auto* r = reinterpret_cast<const ColourRequest*>(l);
        // A reflected request is handled by the control itself, so `control` would only repeat the
        // target and is left out.
        return reinterpret_cast<LRESULT>((self->*F)(r->dc, r->kind));
    } else {
        // The condition depends on Msg so that it is tested only when this branch is instantiated.
        // To support a further message, add a branch above.
        static_assert(Msg == 0, "no cracker for this message");
    }
    // Reached by the branches whose handlers give no answer; 0 reports the message as processed.
    return 0;
}

template <UINT Msg, auto F>
constexpr MessageEntry window_message() {
    // Code and ids stay 0, as a window message is told apart by its number alone. Taking the
    // address of crack instantiates it, which is when the handler's signature is checked.
    return MessageEntry{Msg, 0, 0, 0, &crack<Msg, F>};
}

// ---- commands and notifications -------------------------------------------------------
template <auto F>
LRESULT call_plain(CCmdTarget* t, WPARAM, LPARAM, bool&) {
    (as<F>(t)->*F)();
    return 0;
}
// All of w is taken as the id, with no masking of a notification code in the high word, so the id
// has to arrive there alone. It lets one handler serve a range and work out which control it was,
// as id minus the first id.
template <auto F>
LRESULT call_with_id(CCmdTarget* t, WPARAM w, LPARAM, bool&) {
    (as<F>(t)->*F)(static_cast<UINT>(w));
    return 0;
}
template <auto F>
LRESULT call_may_decline(CCmdTarget* t, WPARAM, LPARAM, bool& handled) {
    // Written on both outcomes: TRUE sets it, FALSE clears it. The returned 0 therefore says
    // nothing about whether the handler declined.
    handled = (as<F>(t)->*F)() != FALSE;
    return 0;
}
template <auto F>
LRESULT call_notify(CCmdTarget* t, WPARAM, LPARAM l, bool&) {
    // Starts at 0 so that a handler which never writes through the pointer gives a defined answer.
    LRESULT result = 0;
    (as<F>(t)->*F)(reinterpret_cast<NMHDR*>(l), &result);
    return result;
}
template <auto F>
LRESULT call_update_ui(CCmdTarget* t, WPARAM, LPARAM l, bool&) {
    (as<F>(t)->*F)(reinterpret_cast<CCmdUI*>(l));
    // The handler reports through the CCmdUI object that lParam points to, not through a result.
    return 0;
}
template <auto F>
LRESULT call_user(CCmdTarget* t, WPARAM w, LPARAM l, bool&) {
    // Parameters and result pass through unchanged, so the handler must take WPARAM and LPARAM and
    // return a value; a void handler does not compile.
    return (as<F>(t)->*F)(w, l);
}

// The member is a template argument because a thunk is a bare function pointer with no room for
// data; code and ids can stay ordinary arguments, since they are stored in the entry.
template <auto F>
constexpr MessageEntry command(UINT code, UINT first, UINT last) {
    return MessageEntry{WM_COMMAND, code, first, last, &call_plain<F>};
}
template <auto F>
constexpr MessageEntry command_range(UINT code, UINT first, UINT last) {
    return MessageEntry{WM_COMMAND, code, first, last, &call_with_id<F>};
}
template <auto F>
constexpr MessageEntry notify(UINT code, UINT first, UINT last) {
    return MessageEntry{WM_NOTIFY, code, first, last, &call_notify<F>};
}
template <auto F>
constexpr MessageEntry update_ui(UINT id) {
    // This code needs all 32 bits, so it cannot equal a real control's code, which has only the 16
    // bits of wParam's high word.
    return MessageEntry{WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, &call_update_ui<F>};
}
template <auto F>
constexpr MessageEntry user_message(UINT message) {
    return MessageEntry{message, 0, 0, 0, &call_user<F>};
}
template <auto F>
constexpr MessageEntry reflect_command(UINT code) {
    // The sum is 0xBD11, which keeps a control's own handling apart from the plain WM_COMMAND
    // entries of its parent. The ids are 0 because the control is the target.
    return MessageEntry{WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, &call_plain<F>};
}
template <auto F>
constexpr MessageEntry reflect_command_ex(UINT code) {
    return MessageEntry{WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, &call_may_decline<F>};
}
template <auto F>
constexpr MessageEntry reflect_notify(UINT code) {
    return MessageEntry{WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, &call_notify<F>};
}

}  // namespace tavro::ui

// The static function lets a derived map link to this one without an object; the virtual one finds
// the map of an object's actual class. Both must be reachable from derived classes, hence
// protected, and that access also applies to whatever follows the macro in the class.
#define DECLARE_MESSAGE_MAP()                                    \
protected:                                                       \
    static const ::tavro::ui::MessageMap* GetThisMessageMap();   \
    const ::tavro::ui::MessageMap* GetMessageMap() const override;

// Leaves a function and an array initializer open, so only entry macros may follow until
// END_MESSAGE_MAP. ThisClass may go unused when a map has no window messages.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                \
    const ::tavro::ui::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const ::tavro::ui::MessageMap* theClass::GetThisMessageMap() {                            \
        using ThisClass [[maybe_unused]] = theClass;                                          \
        using TheBaseClass = baseClass;                                                       \
        static constexpr ::tavro::ui::MessageEntry entries[] = {
// The empty entry ends the table and also keeps a map without entries from being an empty array.
// Both objects are static, so the returned pointer stays valid.
#define END_MESSAGE_MAP()                                                                     \
    ::tavro::ui::MessageEntry{}                                                               \
    };                                                                                        \
    static constexpr ::tavro::ui::MessageMap map{&TheBaseClass::GetThisMessageMap, entries};   \
    return &map;                                                                              \
    }

// Window messages; the handler has the class library's fixed name.
#define ON_WM_TIMER() ::tavro::ui::window_message<WM_TIMER, &ThisClass::OnTimer>(),
// Naming the handler through ThisClass also finds an inherited one, even if protected. An
// overloaded handler name would be ambiguous here.
#define ON_WM_DESTROY() ::tavro::ui::window_message<WM_DESTROY, &ThisClass::OnDestroy>(),
#define ON_WM_CLOSE() ::tavro::ui::window_message<WM_CLOSE, &ThisClass::OnClose>(),
#define ON_WM_PAINT() ::tavro::ui::window_message<WM_PAINT, &ThisClass::OnPaint>(),
#define ON_WM_SYSCOMMAND() ::tavro::ui::window_message<WM_SYSCOMMAND, &ThisClass::OnSysCommand>(),
#define ON_WM_QUERYDRAGICON() ::tavro::ui::window_message<WM_QUERYDRAGICON, &ThisClass::OnQueryDragIcon>(),
#define ON_WM_DRAWITEM() ::tavro::ui::window_message<WM_DRAWITEM, &ThisClass::OnDrawItem>(),
#define ON_WM_MOUSEMOVE() ::tavro::ui::window_message<WM_MOUSEMOVE, &ThisClass::OnMouseMove>(),
#define ON_WM_LBUTTONDOWN() ::tavro::ui::window_message<WM_LBUTTONDOWN, &ThisClass::OnLButtonDown>(),
#define ON_WM_LBUTTONUP() ::tavro::ui::window_message<WM_LBUTTONUP, &ThisClass::OnLButtonUp>(),
#define ON_WM_LBUTTONDBLCLK() ::tavro::ui::window_message<WM_LBUTTONDBLCLK, &ThisClass::OnLButtonDblClk>(),
#define ON_WM_RBUTTONDOWN() ::tavro::ui::window_message<WM_RBUTTONDOWN, &ThisClass::OnRButtonDown>(),
#define ON_WM_RBUTTONUP() ::tavro::ui::window_message<WM_RBUTTONUP, &ThisClass::OnRButtonUp>(),
#define ON_WM_KILLFOCUS() ::tavro::ui::window_message<WM_KILLFOCUS, &ThisClass::OnKillFocus>(),
#define ON_WM_SETFOCUS() ::tavro::ui::window_message<WM_SETFOCUS, &ThisClass::OnSetFocus>(),
#define ON_WM_ACTIVATE() ::tavro::ui::window_message<WM_ACTIVATE, &ThisClass::OnActivate>(),
#define ON_WM_CANCELMODE() ::tavro::ui::window_message<WM_CANCELMODE, &ThisClass::OnCancelMode>(),
#define ON_WM_ENABLE() ::tavro::ui::window_message<WM_ENABLE, &ThisClass::OnEnable>(),
#define ON_WM_SETCURSOR() ::tavro::ui::window_message<WM_SETCURSOR, &ThisClass::OnSetCursor>(),
#define ON_WM_SYSCOLORCHANGE() ::tavro::ui::window_message<WM_SYSCOLORCHANGE, &ThisClass::OnSysColorChange>(),
#define ON_WM_GETDLGCODE() ::tavro::ui::window_message<WM_GETDLGCODE, &ThisClass::OnGetDlgCode>(),
#define ON_WM_SIZE() ::tavro::ui::window_message<WM_SIZE, &ThisClass::OnSize>(),
#define ON_WM_SHOWWINDOW() ::tavro::ui::window_message<WM_SHOWWINDOW, &ThisClass::OnShowWindow>(),
#define ON_WM_KEYDOWN() ::tavro::ui::window_message<WM_KEYDOWN, &ThisClass::OnKeyDown>(),
#define ON_WM_CHAR() ::tavro::ui::window_message<WM_CHAR, &ThisClass::OnChar>(),
#define ON_WM_ERASEBKGND() ::tavro::ui::window_message<WM_ERASEBKGND, &ThisClass::OnEraseBkgnd>(),
// The colour requests of every control kind (WM_CTLCOLORBTN ... WM_CTLCOLORSTATIC) in one entry.
#define ON_WM_CTLCOLOR() ::tavro::ui::window_message<::tavro::ui::WM_CTLCOLOR_ANY, &ThisClass::OnCtlColor>(),
// Here the member is CtlColor, without the On prefix, and takes the device context and the kind
// only.
#define ON_WM_CTLCOLOR_REFLECT() \
    ::tavro::ui::window_message<::tavro::ui::WM_REFLECT_BASE + ::tavro::ui::WM_CTLCOLOR_ANY, &ThisClass::CtlColor>(),

// The entry macros end with their own comma, so the lines of a map are written without separators.
#define ON_MESSAGE(message, memberFxn) ::tavro::ui::user_message<memberFxn>(message),
// Code 0 equals BN_CLICKED, so this and ON_BN_CLICKED build the same entry for an id; if a map has
// both, the first one wins.
#define ON_COMMAND(id, memberFxn) ::tavro::ui::command<memberFxn>(0, id, id),
#define ON_COMMAND_RANGE(first, last, memberFxn) ::tavro::ui::command_range<memberFxn>(0, first, last),
#define ON_CONTROL(code, id, memberFxn) ::tavro::ui::command<memberFxn>(code, id, id),
#define ON_CONTROL_RANGE(code, first, last, memberFxn) ::tavro::ui::command_range<memberFxn>(code, first, last),
// No comma here or in the following shorthands, because ON_CONTROL supplies it.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_NOTIFY(code, id, memberFxn) ::tavro::ui::notify<memberFxn>(code, id, id),
#define ON_NOTIFY_RANGE(code, first, last, memberFxn) ::tavro::ui::notify<memberFxn>(code, first, last),
#define ON_UPDATE_COMMAND_UI(id, memberFxn) ::tavro::ui::update_ui<memberFxn>(id),
#define ON_CONTROL_REFLECT(code, memberFxn) ::tavro::ui::reflect_command<memberFxn>(code),
// The handler returns BOOL, unlike that of ON_CONTROL_REFLECT, whose result is dropped.
#define ON_CONTROL_REFLECT_EX(code, memberFxn) ::tavro::ui::reflect_command_ex<memberFxn>(code),
#define ON_NOTIFY_REFLECT(code, memberFxn) ::tavro::ui::reflect_notify<memberFxn>(code),
