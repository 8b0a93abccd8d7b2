// The table of result-code names that the utilities show beside a failing
// code. Codes the library returns but the table does not carry are shown by
// number only.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "tavro_api.h"

struct ResultCodeName {
  ResultCode value;
  std::string_view name;
};

namespace tavro::detail {

struct ResultCodeRow {
  ResultCode value;
  std::string_view name;
  bool named;
};

inline constexpr ResultCodeRow kAllResultCodes[] = {
#define TAVRO_RESULT_ROW(name, value, named) {value, #name, named != 0},
    TAVRO_RESULT_CODES(TAVRO_RESULT_ROW)
#undef TAVRO_RESULT_ROW
};

constexpr std::size_t named_count() {
  return static_cast<std::size_t>(
      std::count_if(std::begin(kAllResultCodes), std::end(kAllResultCodes), [](const auto& r) { return r.named; }));
}

}  // namespace tavro::detail

inline constexpr std::size_t RESULT_CODE_NAME_COUNT = tavro::detail::named_count();
static_assert(RESULT_CODE_NAME_COUNT == 164);

inline constexpr std::array<ResultCodeName, RESULT_CODE_NAME_COUNT> RESULT_CODE_NAMES = [] {
  std::array<ResultCodeName, RESULT_CODE_NAME_COUNT> rows{};
  std::size_t i = 0;
  for (const auto& r : tavro::detail::kAllResultCodes)
    if (r.named) rows[i++] = {r.value, r.name};
  return rows;
}();

// The row's name, or an empty view for a value the table does not name.
constexpr std::string_view result_code_name(int value) {
  for (const auto& r : RESULT_CODE_NAMES)
    if (r.value == value) return r.name;
  return {};
}
