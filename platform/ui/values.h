/*
 * Names the numbers that the window, dialog and drawing calls take and return. Some groups are
 * codes, to be compared whole, others are bits, to be combined with |, and a few pack codes and
 * bits into one word, which then has to be masked before comparing. The same number recurs in
 * unrelated groups, so a constant has meaning just for the parameter it belongs to. They are typed
 * constants, apart from the tree positions at TVI_ROOT, which have to be macros.
 */
#pragma once
// Command ids, dialog results, message-box types, keys, dialog codes and the
// constants of the drawing calls, with their documented values.
#include "platform/ui/types.h"

// ---- dialog results and standard ids ---------------------------------------------
inline constexpr int IDOK = 1;
// Also what a dialog returns when it is dismissed by Escape or the close box, as the sample tests
// expect.
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
// Shared by controls that no code looks up, so it does not identify one control. Converted to UINT
// it is 0xFFFFFFFF.
inline constexpr int IDC_STATIC = -1;

// The class library's own command and window ids.
inline constexpr UINT ID_SEPARATOR = 0;
// A menu command, distinct from IDHELP (9), the id of a Help button.
inline constexpr UINT ID_HELP = 0xE146;
// Both ends are inclusive, as RepositionBars takes them. The status bar's id lies inside the
// range, while AFX_IDW_PANE_FIRST lies just past it, so the window that gets the remaining space
// is not itself placed as a bar.
inline constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
inline constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

// ---- message boxes -------------------------------------------------------------------
inline constexpr UINT MB_OK = 0x00000000;
// The button sets are codes 0 to 5, not bits: MB_OKCANCEL | MB_YESNO is 1 | 4 = 5, which means
// MB_RETRYCANCEL.
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
// Masks split a combined type: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124, giving 4 here,
// 0x20 under MB_ICONMASK and 0x100 under MB_DEFMASK.
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
// Equal to hand and question combined, so an icon has to be masked and compared; testing the
// MB_ICONHAND bit would also match this one.
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
// These share values with the names above, so a switch with both names as cases does not compile.
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFMASK = 0x00000F00;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;
// MessageBeep's plain beep.
inline constexpr UINT MB_SIMPLEBEEP = 0xFFFFFFFFu;

// ---- keys and mouse ------------------------------------------------------------------------
inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
// The Alt key.
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
// Page Up, with Page Down next. Key codes are not characters: 0x21 is also '!' and VK_DELETE
// (0x2E) is also '.', so comparing a WM_CHAR value with these mistakes typed text for keys.
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F4 = 0x73;

// Bits that mouse messages carry in wParam: 0x0005 is the left button with Shift held.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;

inline constexpr DWORD TME_HOVER = 0x00000001;
// On the platform a leave request is used up once its message is generated, so a window that wants
// the next one has to ask again.
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_CANCEL = 0x80000000u;
// Asks for the system's hover time; it is not a count of milliseconds.
inline constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFFu;

inline constexpr UINT HTCLIENT = 1;
// Both active states are nonzero, so test against this value rather than for WA_ACTIVE, which
// misses activation by a click.
inline constexpr UINT WA_INACTIVE = 0;
inline constexpr UINT WA_ACTIVE = 1;
inline constexpr UINT WA_CLICKACTIVE = 2;
// The system uses the low four bits of the command itself, so mask with 0xFFF0 before comparing:
// 0xF012 is still a move.
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_CLOSE = 0xF060;

// ---- dialog codes (WM_GETDLGCODE) ------------------------------------------------------
inline constexpr UINT DLGC_WANTARROWS = 0x0001;
inline constexpr UINT DLGC_WANTTAB = 0x0002;
// The same bit as DLGC_WANTMESSAGE, so an answer cannot tell the two apart.
inline constexpr UINT DLGC_WANTALLKEYS = 0x0004;
inline constexpr UINT DLGC_WANTMESSAGE = 0x0004;
inline constexpr UINT DLGC_HASSETSEL = 0x0008;
// A push button answers with this or the next code, which lets dialog keyboard handling find the
// default button and move that role.
inline constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr UINT DLGC_RADIOBUTTON = 0x0040;
inline constexpr UINT DLGC_WANTCHARS = 0x0080;
inline constexpr UINT DLGC_STATIC = 0x0100;
inline constexpr UINT DLGC_BUTTON = 0x2000;

// ---- windows ------------------------------------------------------------------------------
inline constexpr int SW_HIDE = 0;
// TRUE passed to ShowWindow has this value, not SW_SHOW, so it also restores a minimized or
// maximized window.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
// Shows without activating, at the normal size; SW_SHOWNA does so in the window's current state.
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// The SWP_NO flags switch parts of the call off, so 0 applies position, size and order together.
// To show a window and change nothing else: 0x1 | 0x2 | 0x4 | 0x40 = 0x47.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
// Makes the platform recompute the frame, which a change of border or caption style needs to
// become visible.
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;

// Negative indexes select the window's built-in fields; indexes from 0 up are offsets into its
// extra bytes.
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_ID = -12;

// SetIcon's `big` argument lines up with these: FALSE is 0, TRUE is 1.
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;
inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;
// Zero, so it cannot be tested with &; it is the absence of other choices.
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
// A handle loaded as shared belongs to the system and must not be destroyed by the caller.
inline constexpr UINT LR_SHARED = 0x8000;

// ---- owner draw ---------------------------------------------------------------------------
inline constexpr UINT ODT_MENU = 1;
// The ODT_ codes go in CtlType, the ODA_ bits in itemAction and the ODS_ bits in itemState. A
// pressed button with the focus has state 0x0001 | 0x0010 = 0x0011.
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODT_STATIC = 5;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;
inline constexpr UINT ODS_DEFAULT = 0x0020;
inline constexpr UINT ODS_NOACCEL = 0x0100;
inline constexpr UINT ODS_NOFOCUSRECT = 0x0200;

// ---- system colours -------------------------------------------------------------------------
inline constexpr int COLOR_SCROLLBAR = 0;
// These are indexes into the system's colour table, not colours: COLOR_BTNFACE used as a COLORREF
// would be RGB(15, 0, 0), almost black.
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
// The numbering jumps from 9 to 13, so the named indexes are not a range to loop over.
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT;

// ---- drawing ---------------------------------------------------------------------------------
inline constexpr DWORD SRCCOPY = 0x00CC0020;
// The third byte is the truth table of the operation, with source 0xCC and destination 0xAA: OR
// gives 0xEE here, AND gives 0x88 for SRCAND and XOR gives 0x66 for SRCINVERT.
inline constexpr DWORD SRCPAINT = 0x00EE0086;
// Commonly paired with SRCPAINT for transparent images: AND with a mask blackens the shape's
// place, then OR adds the image, which must be black outside the shape.
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Background modes start at 1 because SetBkMode returns 0 for failure.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Top and left are 0, the result of giving no other alignment, so they cannot be tested with &.
inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
// Takes effect together with DT_SINGLELINE; text centred both ways is 0x1 | 0x4 | 0x20 = 0x25.
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_NOCLIP = 0x00000100;
// Measures instead of drawing: the rectangle is adjusted to fit the text and nothing is painted.
inline constexpr UINT DT_CALCRECT = 0x00000400;
// Without it an & underlines the next character and && is needed to show one.
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;

inline constexpr UINT DST_COMPLEX = 0x0000;
// The kinds are codes 0 to 4, so DST_ICON (3) is not text plus prefix text. The DSS_ states are
// bits above them and are added with |.
inline constexpr UINT DST_TEXT = 0x0001;
inline constexpr UINT DST_PREFIXTEXT = 0x0002;
inline constexpr UINT DST_ICON = 0x0003;
inline constexpr UINT DST_BITMAP = 0x0004;
inline constexpr UINT DSS_NORMAL = 0x0000;
inline constexpr UINT DSS_UNION = 0x0010;
inline constexpr UINT DSS_DISABLED = 0x0020;
inline constexpr UINT DSS_MONO = 0x0080;
inline constexpr UINT DSS_RIGHT = 0x8000;

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;

// Stock brushes, pens and fonts share one numbering, which is why the pens go on from 6. Stock
// objects need no deletion.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
// Leaves the inside of a shape unpainted.
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int DEFAULT_GUI_FONT = 17;

inline constexpr DWORD BI_RGB = 0;
inline constexpr UINT DIB_RGB_COLORS = 0;
// The colour table then holds 16-bit palette indexes instead of RGBQUAD entries.
inline constexpr UINT DIB_PAL_COLORS = 1;

// This and CLR_DEFAULT have a nonzero top byte, which RGB() does not produce, so neither collides
// with a real colour such as white, 0x00FFFFFF.
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

// ---- image lists ------------------------------------------------------------------------------
inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
// The depth codes equal the bits per pixel, and 24 is 8 | 16, so compare them whole. With a mask,
// ILC_COLOR24 | ILC_MASK is 0x19.
inline constexpr UINT ILC_COLOR4 = 0x0004;
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR16 = 0x0010;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;

// ---- tree views -------------------------------------------------------------------------------
inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIF_CHILDREN = 0x0040;
// State bits work in pairs with stateMask, which says which of them a call reads or changes.
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
// Toggle is a code of its own, though its value equals collapse and expand combined, so test for
// it by equality.
inline constexpr UINT TVE_TOGGLE = 0x0003;
// The TVGN_ values are relations, one per request, and not bits.
inline constexpr UINT TVGN_ROOT = 0x0000;
inline constexpr UINT TVGN_NEXT = 0x0001;
inline constexpr UINT TVGN_PREVIOUS = 0x0002;
inline constexpr UINT TVGN_PARENT = 0x0003;
inline constexpr UINT TVGN_CHILD = 0x0004;
inline constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
inline constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
// The selected item.
inline constexpr UINT TVGN_CARET = 0x0009;
inline constexpr int TVSIL_NORMAL = 0;
inline constexpr int TVSIL_STATE = 2;
// Macros because a reinterpret_cast is not allowed in a constant expression. The negative numbers
// convert to the top of the address range, 0xFFFF0000 in 32 bits, and mark positions rather than
// items, so code taking an HTREEITEM must compare with them before following it. This one serves
// as a parent, the next three as the place to insert after.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFD)))

// ---- file dialogs -------------------------------------------------------------------------------
inline constexpr DWORD OFN_READONLY = 0x00000001;
// Applies to save dialogs: it asks before an existing file is chosen.
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
// Applies to open dialogs, where it implies OFN_PATHMUSTEXIST.
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// Kinds of the colour request (WM_CTLCOLORMSGBOX + kind).
inline constexpr UINT CTLCOLOR_MSGBOX = 0;
// The third argument of OnCtlColor is this kind, the message number less WM_CTLCOLORMSGBOX.
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_SCROLLBAR = 5;
// On the platform, read-only and disabled edits ask with this kind too, not with CTLCOLOR_EDIT.
inline constexpr UINT CTLCOLOR_STATIC = 6;
