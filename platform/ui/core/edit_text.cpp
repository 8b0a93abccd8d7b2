#include "platform/ui/core/edit_text.h"

#include <algorithm>

#include "platform/win32/text.h"

namespace tavro::ui {

std::u32string utf32_of(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n && i + static_cast<std::size_t>(k) < utf8.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        out += cp;
        i += static_cast<std::size_t>(n);
    }
    return out;
}

namespace {

std::u32string decode(const std::string& utf8) { return utf32_of(utf8); }

std::string encode(const std::u32string& text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

void clamp(Window& w, std::size_t size) {
    w.caret = std::min(w.caret, size);
    w.sel_start = std::min(w.sel_start, size);
    w.sel_end = std::min(w.sel_end, size);
}

EditResult replace(Window& w, std::u32string& text, const std::u32string& with) {
    std::size_t a = std::min(w.sel_start, w.sel_end), b = std::max(w.sel_start, w.sel_end);
    std::size_t room = w.limit > text.size() - (b - a) ? w.limit - (text.size() - (b - a)) : 0;
    std::u32string part = with.substr(0, room);
    if (part.empty() && a == b) return EditResult{false, !with.empty()};
    text.replace(a, b - a, part);
    w.caret = w.sel_start = w.sel_end = a + part.size();
    w.text = encode(text);
    return EditResult{true, part.size() < with.size()};
}

}  // namespace

std::size_t char_count(const std::string& utf8) { return decode(utf8).size(); }

EditResult edit_replace_selection(Window& w, const std::string& utf8) {
    std::u32string text = decode(w.text);
    clamp(w, text.size());
    return replace(w, text, decode(utf8));
}

EditResult edit_char(Window& w, char32_t c, bool digits_only) {
    std::u32string text = decode(w.text);
    clamp(w, text.size());
    if (c == 8) {  // Backspace: the selection, else the character before the caret
        if (w.sel_start == w.sel_end) {
            if (w.caret == 0) return {};
            w.sel_start = w.caret - 1;
            w.sel_end = w.caret;
        }
        return replace(w, text, U"");
    }
    if (c < 32) return {};
    if (digits_only && (c < '0' || c > '9')) return EditResult{false, true};
    return replace(w, text, std::u32string(1, c));
}

EditResult edit_key(Window& w, UINT vk, bool shift) {
    std::u32string text = decode(w.text);
    clamp(w, text.size());
    std::size_t anchor = w.caret == w.sel_end ? w.sel_start : w.sel_end;
    std::size_t to = w.caret;
    switch (vk) {
    case VK_DELETE:
        if (w.sel_start == w.sel_end) {
            if (w.caret >= text.size()) return {};
            w.sel_start = w.caret;
            w.sel_end = w.caret + 1;
        }
        return replace(w, text, U"");
    case VK_HOME: to = 0; break;
    case VK_END: to = text.size(); break;
    case VK_LEFT: to = w.caret > 0 ? w.caret - 1 : 0; break;
    case VK_RIGHT: to = std::min(w.caret + 1, text.size()); break;
    default: return {};
    }
    w.caret = to;
    if (shift) {
        w.sel_start = std::min(anchor, to);
        w.sel_end = std::max(anchor, to);
    } else {
        w.sel_start = w.sel_end = to;
    }
    return {};
}

void edit_set_selection(Window& w, long start, long end) {
    std::size_t size = char_count(w.text);
    if (start < 0) {  // -1 removes the selection
        w.sel_start = w.sel_end = w.caret;
        return;
    }
    std::size_t a = std::min(static_cast<std::size_t>(start), size);
    std::size_t b = end < 0 ? size : std::min(static_cast<std::size_t>(end), size);
    w.sel_start = std::min(a, b);
    w.sel_end = std::max(a, b);
    w.caret = b;
}

void edit_reset_caret(Window& w) { w.caret = w.sel_start = w.sel_end = 0; }

}  // namespace tavro::ui
