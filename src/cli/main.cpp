// morvelo-cli: headless commands on works (.vnlf) and courseware (.vnl).
// Exit status 0 on success, 1 on bad input (one line on standard error), 2 on
// a usage error.

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/grade_command.h"
#include "core/documents/canvas_picture.h"
#include "core/documents/courseware_file.h"
#include "core/documents/courseware_replay.h"
#include "core/documents/image_export.h"
#include "core/documents/new_canvas.h"
#include "core/documents/work_file.h"
#include "qttext/qt_text_rasterizer.h"

namespace {

using namespace morvelo;

// Printed to stdout for --help or -h. It goes to stderr, after the error line, for a usage error
// or when no command is given.
constexpr const char* kUsage =
    "usage: morvelo-cli COMMAND ...\n"
    "  info FILE                      describe a work (.vnlf) or courseware (.vnl) file\n"
    "  render WORK.vnlf -o OUT        write the work's picture (.bmp, .png, .jpg)\n"
    "  new -o OUT [--name TEXT] [--width W] [--height H] [--color TCOLOR]\n"
    "      [--grid ROWS,COLS,CELL,TCOLOR | --stele LAYOUT,SPACING,TCOLOR]\n"
    "                                 build a new canvas as a work file or picture\n"
    "  import COURSE.vnl [--page N] -o OUT   import a courseware page\n"
    "  grade --char C --strokes S.json [--cell X,Y,SIZE] [--leniency L]\n"
    "                                 grade a stroke file against the stroke order of C\n"
    "TCOLOR is a decimal colour value (red in the low byte), as the settings file stores it.\n";

// Exit statuses shared by every command, including grade.
constexpr int kOk = 0;
constexpr int kBadInput = 1;
constexpr int kUsageError = 2;

// Thrown for a usage error; main prints it with the usage.
struct UsageError {
  // Printed after the "morvelo-cli: " prefix and followed by kUsage.
  std::string message;
};

// A failure of the input: one line on standard error.
int Fail(const std::string& message) {
  // Line breaks become spaces, so "a\nb" prints as "morvelo-cli: a b". It always returns
  // kBadInput, so a command can end with `return Fail(...)`.
  std::string line = message;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "morvelo-cli: %s\n", line.c_str());
  return kBadInput;
}

// ASCII case-insensitive, so "OUT.PNG" ends with ".png". Characters are cast to unsigned char
// before std::tolower because passing it a negative char (such as a UTF-8 byte) is undefined.
bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  }
  return true;
}

// Both .jpg and .jpeg count.
bool IsPictureName(const std::string& path) {
  for (const char* ext : {".bmp", ".png", ".jpg", ".jpeg"})
    if (EndsWithNoCase(path, ext)) return true;
  return false;
}

// std::stoll throws invalid_argument or out_of_range, and both become a UsageError. The `used`
// check rejects trailing text: "12px" stops after 2 characters. Leading whitespace and a sign are
// accepted by stoll.
long long ParseInteger(const std::string& text, const std::string& what) {
  if (text.empty()) throw UsageError{what + " needs a number"};
  size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(text, &used, 10);
  } catch (const std::exception&) {
    throw UsageError{what + " is not a number: " + text};
  }
  if (used != text.size()) throw UsageError{what + " is not a number: " + text};
  return value;
}

// The range is checked on the 64-bit value before narrowing, so the cast cannot overflow when low
// and high fit in int.
int ParseInt(const std::string& text, const std::string& what, long long low, long long high) {
  const long long value = ParseInteger(text, what);
  if (value < low || value > high)
    throw UsageError{what + " must be from " + std::to_string(low) + " to " + std::to_string(high)};
  return int(value);
}

// A decimal ColorRef: 0 to 0xFFFFFF, or a negative system colour.
ColorRef ParseColor(const std::string& text, const std::string& what) {
  // Example: 255 is pure red. Anything above 0xFFFFFF is a usage error.
  return ColorRef(ParseInt(text, what, INT32_MIN, 0xFFFFFF));
}

// Always yields at least one part. "" gives one empty part, and "1,,2" gives three with an empty
// middle. On the last part, comma is npos, so the length is huge and substr takes the rest. Empty
// parts later fail ParseInteger with "needs a number".
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// Positional arguments and "--option value" pairs; every option takes a value.
struct Arguments {
  std::vector<std::string> positional;
  // Keyed by the option text including its dashes, for example "--width".
  std::map<std::string, std::string> options;

  std::optional<std::string> Option(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
  }
};

// Scanning starts at `first`; the commands pass 2 to skip the program and command names. An
// argument longer than one character that starts with '-' is an option, so a lone "-" stays
// positional. An empty `allowed` list makes every option unknown. Repeating an option is an error
// rather than a silent override.
Arguments ParseArguments(int argc, char* argv[], int first,
                         const std::vector<std::string>& allowed) {
  Arguments args;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.size() > 1 && arg[0] == '-') {
      if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end())
        throw UsageError{"unknown option " + arg};
      if (i + 1 >= argc) throw UsageError{arg + " needs a value"};
      if (args.options.count(arg) != 0) throw UsageError{arg + " is given twice"};
      // The value is consumed verbatim, so "--color -5" works even though "-5" begins with a dash.
      args.options[arg] = argv[++i];
    } else {
      args.positional.push_back(arg);
    }
  }
  return args;
}

// An empty -o counts as missing. .vnlf is accepted only for commands that can write a work file.
std::string RequiredOutput(const Arguments& args, bool work_allowed) {
  auto out = args.Option("-o");
  if (!out || out->empty()) throw UsageError{"-o OUT is required"};
  if (!IsPictureName(*out) && !(work_allowed && EndsWithNoCase(*out, ".vnlf")))
    throw UsageError{std::string("OUT must end in .bmp, .png, .jpg or .jpeg") +
                     (work_allowed ? " or .vnlf" : "")};
  return *out;
}

// Writes the canvas as a work file or as a picture, by OUT's extension.
int WriteResult(const std::string& out, const WorkFileHeader& header, const std::string& name,
                CanvasModel& canvas) {
  // The picture is rendered even for a .vnlf target, because the work file is saved with it
  // alongside the header, name and canvas colour.
  const Bitmap32 picture = RenderCanvasPicture(canvas);
  const Status written = EndsWithNoCase(out, ".vnlf")
                             ? SaveWorkFile(out, header, name, canvas.CanvasColor(), picture)
                             : WritePictureFile(picture, out);
  if (!written.ok()) return Fail(written.error().message);
  return kOk;
}

// One "Key: value" line per field. BackgroundMode comes from the work's stored mode, not from the
// header. Narrow fields are widened to unsigned to match %u.
int InfoWork(const WorkFileContents& work) {
  const WorkFileHeader& h = work.Header;
  std::printf("CanvasWidth: %d\n", h.CanvasWidth);
  std::printf("CanvasHeight: %d\n", h.CanvasHeight);
  std::printf("CanvasColor: %d\n", h.CanvasColor);
  std::printf("NoResave: %u\n", unsigned(h.NoResave));
  std::printf("BackgroundMode: %u\n", unsigned(work.StoredBackgroundMode));
  std::printf("SteleLayout: %u\n", unsigned(h.SteleLayout));
  std::printf("SteleSpacing: %u\n", unsigned(h.SteleSpacing));
  std::printf("SteleColor: %d\n", h.SteleColor);
  std::printf("GridRows: %u\n", unsigned(h.GridRows));
  std::printf("GridColumns: %u\n", unsigned(h.GridColumns));
  std::printf("GridCellSize: %u\n", unsigned(h.GridCellSize));
  std::printf("GridColor: %d\n", h.GridColor);
  std::printf("WorkName: %s\n", work.Name.c_str());
  std::printf("FormatMark: %u\n", unsigned(h.FormatMark));
  std::printf("PictureSize: %dx%d\n", work.Picture.Width(), work.Picture.Height());
  return kOk;
}

// Pages are numbered from 1 in the output. A page that fails to parse ends the listing with status
// 1, after the earlier pages have already been printed. A page with no record types shows "none".
int InfoCourseware(CoursewareFile& list) {
  std::printf("Pages: %zu\n", list.Pages.size());
  for (size_t i = 0; i < list.Pages.size(); ++i) {
    CoursewarePage& page = list.Pages[i];
    auto parsed = page.ParsePage();
    if (!parsed.ok()) return Fail("page " + std::to_string(i + 1) + ": " + parsed.error().message);
    std::string types;
    for (uint8_t t : page.RecordTypes) {
      if (!types.empty()) types.push_back(',');
      types.append(std::to_string(t));
    }
    std::printf("Page %zu: %s | %dx%d | color %u | blocks %s\n", i + 1, page.PageNameUtf8().c_str(),
                page.PageWidth(), page.PageHeight(), unsigned(page.PageColorIndex()),
                types.empty() ? "none" : types.c_str());
    page.Clear();  // blocks of one page at a time
  }
  return kOk;
}

// A name ending in .vnl goes straight to the courseware reader. Any other name is tried as a work
// first: a failing .vnlf is reported, and other extensions fall back to courseware. ".vnlf" does
// not end in ".vnl", so work files take the first path.
int Info(int argc, char* argv[]) {
  const Arguments args = ParseArguments(argc, argv, 2, {});
  if (args.positional.size() != 1) throw UsageError{"info takes one FILE"};
  const std::string& path = args.positional[0];
  const bool courseware = EndsWithNoCase(path, ".vnl");
  if (!courseware) {
    auto work = OpenWorkFile(path);
    if (work.ok()) return InfoWork(*work);
    if (EndsWithNoCase(path, ".vnlf")) return Fail(work.error().message);
  }
  CoursewareFile list;
  auto count = list.LoadFromFile(path);
  if (!count.ok()) return Fail(count.error().message);
  // The load reported success but read neither pages nor data, so the file is reported as not
  // opened.
  if (list.Pages.empty() && list.FileData.empty()) return Fail("无法打开文件 " + path);
  return InfoCourseware(list);
}

// Only picture outputs are accepted. Header and name are copied out because *work is moved into
// ShowWorkOnCanvas and must not be read afterwards.
int Render(int argc, char* argv[]) {
  const Arguments args = ParseArguments(argc, argv, 2, {"-o"});
  if (args.positional.size() != 1) throw UsageError{"render takes one WORK.vnlf"};
  const std::string out = RequiredOutput(args, false);
  auto work = OpenWorkFile(args.positional[0]);
  if (!work.ok()) return Fail(work.error().message);
  const WorkFileHeader header = work->Header;
  const std::string name = work->Name;
  CanvasModel canvas;
  auto shown = ShowWorkOnCanvas(std::move(*work), canvas);
  if (!shown.ok()) return Fail(shown.error().message);
  return WriteResult(out, header, name, canvas);
}

// Options not given keep the defaults of NewCanvasOptions. The ranges here only bound parsing; the
// canvas size is still checked when the canvas is built.
int New(int argc, char* argv[]) {
  const Arguments args = ParseArguments(
      argc, argv, 2, {"-o", "--name", "--width", "--height", "--color", "--grid", "--stele"});
  if (!args.positional.empty()) throw UsageError{"new takes no FILE"};
  const std::string out = RequiredOutput(args, true);
  NewCanvasOptions options;
  if (auto v = args.Option("--name")) options.Name = *v;
  if (auto v = args.Option("--width")) options.Width = ParseInt(*v, "--width", 1, 1 << 20);
  if (auto v = args.Option("--height")) options.Height = ParseInt(*v, "--height", 1, 1 << 20);
  if (auto v = args.Option("--color")) options.CanvasColor = ParseColor(*v, "--color");
  auto grid = args.Option("--grid");
  auto stele = args.Option("--stele");
  if (grid && stele) throw UsageError{"--grid and --stele exclude each other"};
  if (grid) {
    // Example: "--grid 10,12,40,0" gives 10 rows, 12 columns, 40-pixel cells and colour 0.
    const auto parts = SplitCommas(*grid);
    if (parts.size() != 4) throw UsageError{"--grid takes ROWS,COLS,CELL,TCOLOR"};
    options.BackgroundMode = kBackgroundGrid;
    options.GridRows = ParseInt(parts[0], "ROWS", 1, 65535);
    options.GridColumns = ParseInt(parts[1], "COLS", 1, 65535);
    options.GridCellSize = ParseInt(parts[2], "CELL", 1, 65535);
    options.GridColor = ParseColor(parts[3], "TCOLOR");
  }
  if (stele) {
    const auto parts = SplitCommas(*stele);
    if (parts.size() != 3) throw UsageError{"--stele takes LAYOUT,SPACING,TCOLOR"};
    options.BackgroundMode = kBackgroundStele;
    // LAYOUT is limited to 0–2, so it fits uint8_t.
    options.SteleLayout = uint8_t(ParseInt(parts[0], "LAYOUT", 0, 2));
    options.SteleSpacing = ParseInt(parts[1], "SPACING", 1, 65535);
    options.SteleColor = ParseColor(parts[2], "TCOLOR");
  }
  CanvasModel canvas;
  auto made = BuildNewCanvas(options, canvas);
  if (!made.ok()) return Fail(made.error().message);
  return WriteResult(out, made->Header, made->Name, canvas);
}

// Pages are numbered from 1 and default to 1. The parsed range 1–255 is checked again against the
// real page count below.
int Import(int argc, char* argv[]) {
  const Arguments args = ParseArguments(argc, argv, 2, {"-o", "--page"});
  if (args.positional.size() != 1) throw UsageError{"import takes one COURSE.vnl"};
  const std::string out = RequiredOutput(args, true);
  int page_number = 1;
  if (auto v = args.Option("--page")) page_number = ParseInt(*v, "--page", 1, 255);
  const std::string& path = args.positional[0];
  CoursewareFile list;
  auto count = list.LoadFromFile(path);
  if (!count.ok()) return Fail(count.error().message);
  if (list.FileData.empty()) return Fail("无法打开文件 " + path);
  if (page_number > int(list.Pages.size()))
    return Fail("课件没有第 " + std::to_string(page_number) + " 页（共 " +
                std::to_string(list.Pages.size()) + " 页）");

  // Valid after the check above, which guarantees 1 <= page_number <= page count.
  CoursewarePage& page = list.Pages[size_t(page_number - 1)];
  auto parsed = page.ParsePage();
  if (!parsed.ok()) return Fail(parsed.error().message);

  // Text commands need the font engine: an offscreen Qt GUI application,
  // whose chatter would break the one-line error contract.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Only fatal messages reach stderr, with the same prefix Fail uses; every other Qt message is
  // dropped.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) std::fprintf(stderr, "morvelo-cli: %s\n", qPrintable(text));
  });
  // QGuiApplication keeps references to argc and argv, so they must outlive `app`. Only the
  // program name is passed, so the command's options never reach Qt.
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  // Built after QT_QPA_PLATFORM is set so the platform choice sees it, and before the rasterizer
  // is installed and the page is imported.
  QGuiApplication app(qt_argc, qt_argv);
  InstallQtTextRasterizer();

  CanvasModel canvas;
  auto imported = ImportCoursewarePage(page, canvas);
  if (!imported.ok()) return Fail(imported.error().message);
  return WriteResult(out, imported->Header, imported->Name, canvas);
}

}  // namespace

// With no command, the usage goes to stderr with status 2. Every command receives the full argv. A
// UsageError thrown anywhere inside a command ends up here and prints its message followed by the
// usage. Running out of memory becomes a bad-input failure.
int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return kUsageError;
  }
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return kOk;
  }
  try {
    if (command == "info") return Info(argc, argv);
    if (command == "render") return Render(argc, argv);
    if (command == "new") return New(argc, argv);
    if (command == "import") return Import(argc, argv);
    if (command == "grade") return RunGradeCommand(argc, argv);
    throw UsageError{"unknown command '" + command + "'"};
  } catch (const UsageError& error) {
    std::fprintf(stderr, "morvelo-cli: %s\n%s", error.message.c_str(), kUsage);
    return kUsageError;
  } catch (const std::bad_alloc&) {
    return Fail("内存不足");
  }
}
