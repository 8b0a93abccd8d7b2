// Image lists: images of one size, from icons or from a bitmap strip with a
// transparent colour.
#include <map>

#include "platform/ui/controls.h"
#include "platform/ui/core/gdi_state.h"

namespace tavro::ui {

// Keeps equally sized images as separate icons behind the opaque list handle, which is a plain
// pointer to this heap state. A list has to be created before anything can be added; without one,
// the methods return their failure value. Both ways of adding end in an icon made for this list,
// so deleting the list destroys each icon before the state itself. The background colour is only
// stored and handed back here, never mixed into an image.
struct ImageListState {
    int cx = 16, cy = 16;
    COLORREF background = CLR_NONE;
    std::vector<IconObject*> images;  // owned copies
};

ImageListState* image_list(HIMAGELIST handle) {
    // The cast below only works while a handle and a pointer have the same size, so a mismatch
    // stops the build.
    static_assert(sizeof(HIMAGELIST) == sizeof(ImageListState*));
    return reinterpret_cast<ImageListState*>(handle);
}

}  // namespace tavro::ui

using tavro::ui::ImageListState;

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT, int, int) {
    // A second Create on a live list is refused, because overwriting the handle would lose the old
    // state and its icons.
    if (m_hImageList != nullptr || cx <= 0 || cy <= 0) return FALSE;
    auto* state = new ImageListState;
    state->cx = cx;
    state->cy = cy;
    m_hImageList = reinterpret_cast<HIMAGELIST>(state);
    return TRUE;
}

BOOL CImageList::Create(UINT bitmap_id, int cx, int grow, COLORREF mask) {
    // The strip's height becomes the image height and cx cuts its width: a strip 64 wide and 16
    // high with cx 16 gives four 16 by 16 images.
    HBITMAP strip = ::LoadBitmap(nullptr, static_cast<int>(bitmap_id));
    tavro::ui::BitmapObject* b = tavro::ui::bitmap_object(strip);
    if (b == nullptr || !Create(cx, b->height, ILC_COLOR8 | ILC_MASK, 0, grow)) {
        ::DeleteObject(reinterpret_cast<HGDIOBJ>(strip));
        return FALSE;
    }
    CBitmap bitmap;
    bitmap.Attach(reinterpret_cast<HGDIOBJ>(strip));
    Add(&bitmap, mask);
    return TRUE;
}

BOOL CImageList::DeleteImageList() {
    ImageListState* state = tavro::ui::image_list(m_hImageList);
    if (state == nullptr) return FALSE;
    for (auto* icon : state->images) ::DestroyIcon(reinterpret_cast<HICON>(icon));
    delete state;
    m_hImageList = nullptr;
    return TRUE;
}

int CImageList::Add(HICON icon) {
    ImageListState* state = tavro::ui::image_list(m_hImageList);
    tavro::ui::IconObject* source = tavro::ui::icon_object(icon);
    if (state == nullptr || source == nullptr) return -1;
    auto* copy = tavro::ui::icon_object(::CopyIcon(icon));
    // The copy belongs to this list alone, so it must not carry over a shared mark from its
    // source.
    copy->shared = false;
    state->images.push_back(copy);
    return static_cast<int>(state->images.size()) - 1;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
    ImageListState* state = tavro::ui::image_list(m_hImageList);
    tavro::ui::BitmapObject* b = bitmap == nullptr ? nullptr : tavro::ui::bitmap_object(*bitmap);
    if (state == nullptr || b == nullptr) return -1;
    int first = static_cast<int>(state->images.size());
    // Only whole cells are taken: with a width of 40 and cx 16, cells start at 0 and 16, and the
    // last 8 columns are left out.
    for (int left = 0; left + state->cx <= b->width; left += state->cx) {
        ICONINFO info{};
        HBITMAP colour = ::CreateCompatibleBitmap(nullptr, state->cx, state->cy);
        HBITMAP transparent = ::CreateCompatibleBitmap(nullptr, state->cx, state->cy);
        auto* c = tavro::ui::bitmap_object(colour);
        auto* m = tavro::ui::bitmap_object(transparent);
        for (int y = 0; y < state->cy; ++y) {
            for (int x = 0; x < state->cx; ++x) {
                COLORREF p = b->pixel(left + x, y) & 0xFFFFFF;
                // Only the low 24 bits are compared, so a flag in the top byte cannot spoil a
                // match. CLR_NONE turns transparency off.
                bool clear = mask != CLR_NONE && p == (mask & 0xFFFFFF);
                c->set(x, y, p);
                // White in the mask marks a transparent pixel, black an opaque one.
                m->set(x, y, clear ? RGB(255, 255, 255) : RGB(0, 0, 0));
            }
        }
        info.hbmColor = colour;
        info.hbmMask = transparent;
        state->images.push_back(tavro::ui::icon_object(::CreateIconIndirect(&info)));
        ::DeleteObject(reinterpret_cast<HGDIOBJ>(colour));
        ::DeleteObject(reinterpret_cast<HGDIOBJ>(transparent));
    }
    return first;
}

int CImageList::GetImageCount() const {
    ImageListState* state = tavro::ui::image_list(m_hImageList);
    return state == nullptr ? 0 : static_cast<int>(state->images.size());
}

COLORREF CImageList::SetBkColor(COLORREF colour) {
    ImageListState* state = tavro::ui::image_list(m_hImageList);
    if (state == nullptr) return CLR_NONE;
    COLORREF old = state->background;
    state->background = colour;
    return old;
}

COLORREF CImageList::GetBkColor() const {
    ImageListState* state = tavro::ui::image_list(m_hImageList);
    return state == nullptr ? CLR_NONE : state->background;
}

BOOL CImageList::GetIconSize(int& cx, int& cy) const {
    ImageListState* state = tavro::ui::image_list(m_hImageList);
    if (state == nullptr) return FALSE;
    cx = state->cx;
    cy = state->cy;
    return TRUE;
}

HICON CImageList::ExtractIcon(int index) const {
    ImageListState* state = tavro::ui::image_list(m_hImageList);
    if (state == nullptr || index < 0 || index >= static_cast<int>(state->images.size())) return nullptr;
    // The caller gets its own copy to destroy; the list's icon stays valid.
    return ::CopyIcon(reinterpret_cast<HICON>(state->images[static_cast<std::size_t>(index)]));
}
