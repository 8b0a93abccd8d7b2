// The named words of each request's MotionRequest record, from
// korvx_requests.def: korvx::t_move::Pulses is word 7 of a T-curve start, an
// s32. get() reads a word in its form, put() writes it as a whole word, and
// korvx::<words>::Request builds a record from its request words by name:
//
//   MotionRequest r = korvx::record(korvx::t_move::Request{.Axis = AXIS_X, .Pulses = 1000});
//   std::uint16_t failing = get(reply, korvx::t_move::FailingAxes);
#pragma once

#include <cstdint>
#include <type_traits>

#include "korvx_ioctl.h"

namespace korvx {

namespace form {
using u16 = std::uint16_t;
using s16 = std::int16_t;
using s32 = std::int32_t;
using u32 = std::uint32_t;
using u8 = std::uint8_t;
}  // namespace form

// Word `index` of the record, carrying a value of type T.
template <class T>
struct Word {
  unsigned index;
};

// The value in the word's form: the low 16 bits, the low byte, or the whole
// word as signed or unsigned 32 bits.
template <class T>
constexpr T get(const MotionRequest& r, Word<T> word) {
  return static_cast<T>(r.w[word.index]);
}

// The whole word: 16-bit and byte values zero-extended (s16 sign-extended),
// 32-bit values as they are.
template <class T>
constexpr void put(MotionRequest& r, Word<T> word, std::type_identity_t<T> value) {
  r.w[word.index] = static_cast<std::uint32_t>(value);
}

// A reply refused with DRV_ERROR_OCCURS_IN_AXES names the failing axes here,
// whatever the request.
inline constexpr Word<form::u16> kFailingAxes{1};

// One namespace per request: its number, a constant per word, and Request,
// the request words by name (all 0 unless given).
#define KORVX_REQUEST(name, n, words, handler) \
  namespace words {                            \
  inline constexpr KorvxRequest kNumber = KORVX_REQ_##name;
#define KORVX_IN(word, k, f) inline constexpr Word<form::f> word{k};
#define KORVX_OUT(word, k, f) inline constexpr Word<form::f> word{k};
#define KORVX_INOUT(word, k, f) inline constexpr Word<form::f> word{k};
#define KORVX_REQUEST_END() }
#include "korvx_requests.def"

#define KORVX_REQUEST(name, n, words, handler) \
  namespace words {                            \
  struct Request {                             \
    static constexpr KorvxRequest number = KORVX_REQ_##name;
#define KORVX_IN(word, k, f) form::f word{};
#define KORVX_INOUT(word, k, f) form::f word{};
#define KORVX_REQUEST_END() \
  };                        \
  }
#include "korvx_requests.def"

// The record of a request: its request words in place, every other word 0.
#define KORVX_REQUEST(name, n, words, handler)                               \
  constexpr MotionRequest record([[maybe_unused]] const words::Request& in) { \
    MotionRequest r{};
#define KORVX_IN(word, k, f) put(r, Word<form::f>{k}, in.word);
#define KORVX_INOUT(word, k, f) put(r, Word<form::f>{k}, in.word);
#define KORVX_REQUEST_END() \
  return r;                 \
  }
#include "korvx_requests.def"

}  // namespace korvx
