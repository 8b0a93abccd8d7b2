// The motion library's exports wrapped so that each call a dialog makes is
// logged with its arguments, and may be answered by the test instead of the
// library (to show what a failing call does).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "utilities/motion/motion_api.h"

namespace movratest {

struct Call {
    std::string name;
    std::vector<long long> args;  // the arithmetic arguments, in order
};
inline std::vector<Call>& call_log() {
    static std::vector<Call> log;
    return log;
}

// Asked before each call goes to the library: a value answers the call with
// that result, without the library.
using CallAnswer = std::function<std::optional<ResultCode>(const Call&)>;
inline CallAnswer& call_answer() {
    static CallAnswer answer;
    return answer;
}

template <class T>
void log_arg(std::vector<long long>& args, T a) {
    if constexpr (std::is_arithmetic_v<T>) args.push_back(static_cast<long long>(a));
}

template <class F>
struct Spy;
template <class R, class... A>
struct Spy<R (*)(A...)> {
    template <class Tag>
    struct For {
        static inline R (*real)(A...) = nullptr;
        static inline const char* name = "";
        static R call(A... a) {
            Call c{name, {}};
            (log_arg(c.args, a), ...);
            call_log().push_back(c);
            if (const CallAnswer& answer = call_answer())
                if (const auto result = answer(c)) return static_cast<R>(*result);
            return real(a...);
        }
    };
};

#define MOVRA_SPY_ON(n)                              \
    {                                                \
        struct Tag;                                  \
        using S = Spy<decltype(&::n)>::For<Tag>;     \
        S::real = api.n;                             \
        S::name = #n;                                \
        api.n = &S::call;                            \
    }
inline void spy_on(MotionApi& api) { MOVRA_MOTION_CALLS(MOVRA_SPY_ON) }
#undef MOVRA_SPY_ON

inline std::vector<Call> calls_named(std::string_view name) {
    std::vector<Call> out;
    for (const Call& c : call_log())
        if (c.name == name) out.push_back(c);
    return out;
}

}  // namespace movratest
