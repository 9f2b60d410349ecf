// Russian numerals: the form of a word that agrees with a number.
#pragma once

#include <string>
#include <string_view>

// Returns the form for n: one for 1, 21, 101; few for 2 to 4, 22; many for
// 0, 5 to 20, 111.
std::string_view PluralForm(long long n, std::string_view one, std::string_view few,
                            std::string_view many);

// Returns n and the agreeing form of its word, e.g. "2 знака".
std::string CountOf(long long n, std::string_view one, std::string_view few,
                    std::string_view many);
