#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace bench {

// The middle value of `values` (the mean of the two middle ones for an even count); at least one.
double Median(std::vector<double> values);

// One line of a benchmark's results: key TAB median TAB min TAB max TAB count.
void WriteSeries(std::ostream& out, const std::string& key, const std::vector<double>& values);

}  // namespace bench
