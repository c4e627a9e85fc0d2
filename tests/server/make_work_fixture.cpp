// morvelo-work-fixture OUT WIDTH HEIGHT [NOISE]: writes OUT.vnlf and OUT.jpg,
// a real work and its preview, for the browser test and the load benchmark.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "work_fixture.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: morvelo-work-fixture OUT WIDTH HEIGHT [NOISE]\n", stderr);
    return 2;
  }
  const std::string out = argv[1];
  const auto fixture = morvelo::server::testing::MakeWorkFixture(
      std::atoi(argv[2]), std::atoi(argv[3]), argc > 4 ? std::atof(argv[4]) : 0.0);
  std::ofstream(out + ".vnlf", std::ios::binary) << fixture.Work;
  std::ofstream(out + ".jpg", std::ios::binary) << fixture.Preview;
  return 0;
}
