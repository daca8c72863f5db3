/*
 * Reduces repeated measurements to one tab-separated line, with the median taken from a sorted
 * copy.
 */
#include "bench/series.h"

#include <algorithm>

namespace bench {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  // Four values average indexes 1 and 2; three take index 1.
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void WriteSeries(std::ostream& out, const std::string& key, const std::vector<double>& values) {
  // Both iterators are dereferenced, so `values` must not be empty.
  auto [low, high] = std::minmax_element(values.begin(), values.end());
  out << key << "\t" << Median(values) << "\t" << *low << "\t" << *high << "\t" << values.size()
      << "\n";
}

}  // namespace bench
