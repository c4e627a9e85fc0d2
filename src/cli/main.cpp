#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "usage: morvelo-cli COMMAND ...\n"
    "  info FILE                      describe a work (.vnlf) or courseware (.vnl) file\n"
    "  render WORK.vnlf -o OUT        write the work's picture (.bmp, .png, .jpg)\n"
    "  new -o OUT [options]           build a new canvas as a work file or picture\n"
    "  import COURSE.vnl [--page N] -o OUT   import a courseware page\n";

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  std::fprintf(stderr, "morvelo-cli: unknown command '%s'\n%s", argv[1], kUsage);
  return 2;
}
