#pragma once
// The class library's string class, in both text forms; CString is the
// build's. Text passed to the library (TextArg) may be either form.
#include <algorithm>
#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/ui/tchar.h"

template <class C>
class CStringT {
public:
    using Char = C;
    using String = std::basic_string<C>;
    using View = std::basic_string_view<C>;

    CStringT() = default;
    CStringT(const C* text) : s_(text == nullptr ? String() : String(text)) {}
    CStringT(const C* text, int length) : s_(text, static_cast<std::size_t>(std::max(length, 0))) {}
    CStringT(C c, int repeat = 1) : s_(static_cast<std::size_t>(std::max(repeat, 0)), c) {}
    explicit CStringT(View text) : s_(text) {}
    explicit CStringT(String text) : s_(std::move(text)) {}

    // The library's UTF-8 in this form.
    static CStringT FromUtf8(std::string_view utf8) {
        return CStringT(tavro::ui::text_of_utf8(utf8, static_cast<const C*>(nullptr)));
    }
    std::string Utf8() const { return tavro::ui::utf8_of_text(View(s_)); }

    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    operator const C*() const { return s_.c_str(); }
    const C* GetString() const { return s_.c_str(); }
    const String& str() const { return s_; }
    C GetAt(int i) const { return s_.at(static_cast<std::size_t>(i)); }
    C operator[](int i) const { return GetAt(i); }
    void SetAt(int i, C c) { s_.at(static_cast<std::size_t>(i)) = c; }

    CStringT& operator=(const C* text) {
        s_ = text == nullptr ? String() : String(text);
        return *this;
    }
    CStringT& operator+=(const CStringT& other) {
        s_ += other.s_;
        return *this;
    }
    CStringT& operator+=(const C* text) {
        if (text != nullptr) s_ += text;
        return *this;
    }
    CStringT& operator+=(C c) {
        s_ += c;
        return *this;
    }
    friend CStringT operator+(CStringT a, const CStringT& b) { return a += b; }
    friend CStringT operator+(CStringT a, const C* b) { return a += b; }
    friend CStringT operator+(const C* a, const CStringT& b) { return CStringT(a) += b; }
    friend CStringT operator+(CStringT a, C b) { return a += b; }
    friend bool operator==(const CStringT& a, const CStringT& b) { return a.s_ == b.s_; }
    friend bool operator==(const CStringT& a, const C* b) { return a.s_ == View(b == nullptr ? &zero_ : b); }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, const C* b) { return !(a == b); }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.s_ < b.s_; }

    int Compare(const C* other) const { return tavro::ui::text_compare(s_.c_str(), other); }
    int CompareNoCase(const C* other) const { return tavro::ui::text_compare_nocase(s_.c_str(), other); }

    void Format(const C* format, ...) {
        va_list args;
        va_start(args, format);
        s_ = tavro::ui::vformat(format, args);
        va_end(args);
    }
    void AppendFormat(const C* format, ...) {
        va_list args;
        va_start(args, format);
        s_ += tavro::ui::vformat(format, args);
        va_end(args);
    }

    CStringT Left(int n) const { return CStringT(s_.substr(0, clamp(n))); }
    CStringT Right(int n) const {
        std::size_t k = clamp(n);
        return CStringT(s_.substr(s_.size() - k));
    }
    CStringT Mid(int first) const { return CStringT(s_.substr(clamp(first))); }
    CStringT Mid(int first, int count) const { return CStringT(s_.substr(clamp(first), clamp(count))); }
    int Find(C c, int start = 0) const { return found(s_.find(c, clamp(start))); }
    int Find(const C* part, int start = 0) const { return found(s_.find(part, clamp(start))); }
    int ReverseFind(C c) const { return found(s_.rfind(c)); }

    CStringT& TrimLeft() {
        s_.erase(0, std::min(s_.find_first_not_of(blanks()), s_.size()));
        return *this;
    }
    CStringT& TrimRight() {
        std::size_t last = s_.find_last_not_of(blanks());
        s_.erase(last == String::npos ? 0 : last + 1);
        return *this;
    }
    CStringT& Trim() { return TrimLeft().TrimRight(); }
    CStringT& MakeUpper() {
        for (C& c : s_) if (c >= 'a' && c <= 'z') c = static_cast<C>(c - 'a' + 'A');
        return *this;
    }
    CStringT& MakeLower() {
        for (C& c : s_) c = tavro::ui::fold_char(c);
        return *this;
    }
    int Replace(const C* from, const C* to) {
        View f(from), t(to);
        if (f.empty()) return 0;
        int count = 0;
        for (std::size_t at = s_.find(f); at != String::npos; at = s_.find(f, at + t.size())) {
            s_.replace(at, f.size(), t);
            ++count;
        }
        return count;
    }

    // A writable buffer of at least `length` units; ReleaseBuffer ends the
    // text at its first NUL (or at `length` when given).
    C* GetBuffer(int length) {
        if (static_cast<std::size_t>(std::max(length, 0)) > s_.size()) s_.resize(static_cast<std::size_t>(length));
        return s_.data();
    }
    C* GetBuffer() { return s_.data(); }
    void ReleaseBuffer(int length = -1) {
        s_.resize(length < 0 ? std::char_traits<C>::length(s_.c_str()) : static_cast<std::size_t>(length));
    }

    // The text of a string resource of the application.
    BOOL LoadString(UINT id);

private:
    std::size_t clamp(int n) const { return std::min(static_cast<std::size_t>(std::max(n, 0)), s_.size()); }
    static int found(std::size_t at) { return at == String::npos ? -1 : static_cast<int>(at); }
    static const C* blanks() {
        static const C text[] = {' ', '\t', '\r', '\n', 0};
        return text;
    }
    static constexpr C zero_ = 0;
    String s_;
};

typedef CStringT<char> CStringA;
typedef CStringT<char16_t> CStringW;
typedef CStringT<TCHAR> CString;

namespace tavro::ui {

std::string string_resource_utf8(UINT id, bool* found);

// Text handed to the library, in either form (8-bit text is Latin-1), held as UTF-8.
class TextArg {
public:
    TextArg(std::nullptr_t) {}
    TextArg(const char* text) : utf8_(text == nullptr ? std::string() : utf8_of_text(std::string_view(text))) {}
    TextArg(const char16_t* text)
        : utf8_(text == nullptr ? std::string() : utf8_of_text(std::u16string_view(text))) {}
    TextArg(const CStringA& text) : utf8_(text.Utf8()) {}
    TextArg(const CStringW& text) : utf8_(text.Utf8()) {}
    // Already UTF-8: the library's own texts (resources, the test driver).
    static TextArg utf8(std::string text) {
        TextArg t(nullptr);
        t.utf8_ = std::move(text);
        return t;
    }
    const std::string& str() const { return utf8_; }

private:
    std::string utf8_;
};

// Copies UTF-8 text into a caller's buffer in the caller's form, as the
// GetWindowText family does: at most `capacity` - 1 units, terminated;
// returns the units copied.
int copy_out(const std::string& utf8, char* out, int capacity);
int copy_out(const std::string& utf8, char16_t* out, int capacity);

}  // namespace tavro::ui

template <class C>
BOOL CStringT<C>::LoadString(UINT id) {
    bool found = false;
    std::string text = tavro::ui::string_resource_utf8(id, &found);
    if (!found) return FALSE;
    *this = FromUtf8(text);
    return TRUE;
}
