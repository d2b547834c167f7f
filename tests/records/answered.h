#pragma once
// The answer of an operator's action that hands it back once its file is written (a reset, a
// clear), for tests whose saves are written in place: the answer is there when the call returns.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace bw::test {

using Answer = std::optional<std::string>;

inline Answer Answered(const std::function<void(std::function<void(Answer)>)>& act) {
    std::optional<Answer> answer;
    act([&](Answer why) { answer = std::move(why); });
    EXPECT_TRUE(answer.has_value()) << "no answer before the call returned";
    return answer.value_or("no answer");
}

}  // namespace bw::test
