/*
 * Runs the "grade" subcommand. It reads name-value options from argv, loads the stroke model for
 * one character and a recorded-strokes file, and maps each recorded stroke into box coordinates
 * through the cell transform before submitting it to a CharacterQuiz in order. It prints the
 * per-stroke results and a summary as one JSON line on stdout. Usage errors return 2 with the
 * usage text, input failures return 1 with a one-line message, and a finished grading returns 0.
 */
#include "cli/grade_command.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/drawing/stroke_file.h"
#include "core/teaching/cell_transform.h"
#include "core/teaching/character_quiz.h"
#include "core/teaching/stroke_data_folder.h"

namespace morvelo {

namespace {

constexpr const char* kGradeUsage =
    "  morvelo-cli grade --char C --strokes S.json [--cell X,Y,SIZE] [--leniency L]\n"
    "  X,Y,SIZE: the cell's top-left corner and side in canvas pixels (default 0,0,1024);\n"
    "  L: leniency above 0 (default 1, larger is more lenient)\n";

constexpr int kGraded = 0;
constexpr int kBadInput = 1;
constexpr int kUsageError = 2;

int Usage(const std::string& message) {
  std::fprintf(stderr, "morvelo-cli: grade: %s\nusage:\n%s", message.c_str(), kGradeUsage);
  return kUsageError;
}

int Fail(const std::string& message) {
  std::string line = message;
  // Line breaks in a message become spaces, so each failure stays on one stderr line.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "morvelo-cli: %s\n", line.c_str());
  return kBadInput;
}

bool ParseNumber(const std::string& text, double& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars does not take a leading '+', so one is skipped: "+2" parses, while "++2" and a lone
  // "+" fail. The whole text must be consumed and the value finite, so "2x" and "nan" are
  // rejected.
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc{} && end == last && first != last && std::isfinite(value);
}

// The JSON text of a string (quotes and escapes; UTF-8 kept as it is).
std::string Quoted(const std::string& text) { return nlohmann::json(text).dump(); }

const char* Bool(bool value) { return value ? "true" : "false"; }

}  // namespace

int RunGradeCommand(int argc, char* argv[]) {
  std::map<std::string, std::string> options;
  // Parsing starts at index 2, after the program name and the subcommand. Every option takes the
  // next argument as its value, and any other word is rejected, as an unknown option when it
  // starts with '-'.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg != "--char" && arg != "--strokes" && arg != "--cell" && arg != "--leniency")
      return Usage(arg.rfind('-', 0) == 0 ? "unknown option " + arg : "unexpected " + arg);
    if (i + 1 >= argc) return Usage(arg + " needs a value");
    if (options.count(arg) != 0) return Usage(arg + " is given twice");
    options[arg] = argv[++i];
  }
  if (options.count("--char") == 0) return Usage("--char C is required");
  if (options.count("--strokes") == 0) return Usage("--strokes S.json is required");

  CellTransform cell;
  if (auto it = options.find("--cell"); it != options.end()) {
    std::vector<double> numbers;
    size_t start = 0;
    for (;;) {
      // On the last piece comma is npos, so the substring runs to the end. "10,20,512" gives three
      // numbers, "10,,512" fails on the empty piece, and "1,2" parses but fails the count check.
      const size_t comma = it->second.find(',', start);
      double value = 0;
      if (!ParseNumber(it->second.substr(start, comma - start), value))
        return Usage("--cell takes X,Y,SIZE (numbers)");
      numbers.push_back(value);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (numbers.size() != 3) return Usage("--cell takes X,Y,SIZE");
    if (!(numbers[2] > 0) || std::fabs(numbers[0]) > kMaxStrokeCoordinate ||
        std::fabs(numbers[1]) > kMaxStrokeCoordinate || numbers[2] > kMaxStrokeCoordinate)
      return Usage("--cell: X and Y must lie within ±1000000 and SIZE from above 0 to 1000000");
    cell = CellTransform(numbers[0], numbers[1], numbers[2]);
  }
  QuizOptions quiz_options;
  if (auto it = options.find("--leniency"); it != options.end()) {
    double leniency = 0;
    if (!ParseNumber(it->second, leniency) || !(leniency > 0) || leniency > 100)
      return Usage("--leniency must be a number above 0, at most 100");
    quiz_options.Grading.Leniency = leniency;
  }

  const std::string& character = options["--char"];
  auto model = StrokeDataFolder::Locate().Load(character);
  if (!model.ok()) {
    // An InvalidArgument error from loading is reported as a usage error about --char; any other
    // load failure counts as bad input.
    if (model.error().kind == ErrorKind::InvalidArgument)
      return Usage("--char takes one character");
    return Fail(model.error().message);
  }
  auto strokes = ReadStrokeFile(options["--strokes"]);
  if (!strokes.ok()) return Fail(strokes.error().message);

  // The strokes are written one after another as in practice: each is graded
  // against the stroke expected next; strokes after the last are ignored.
  CharacterQuiz quiz(*model, quiz_options);
  std::vector<BoxPoint> written;
  for (const RecordedStroke& stroke : *strokes) {
    // Once the quiz is complete, the remaining strokes are not submitted; the written buffer is
    // cleared and reused for each stroke.
    if (quiz.Complete()) break;
    written.clear();
    for (const InputPoint& p : stroke.Points) written.push_back(cell.ToBox(p.X, p.Y));
    quiz.Submit(written);
  }

  // The JSON is assembled by hand, with only the character quoted through nlohmann::json so it is
  // escaped correctly. One graded stroke gives {"char": "C", "strokes": [{"index": 0, "matched":
  // true, "backwards": false, "mistakes": 1}], "mistakes": 1, "complete": false}.
  std::string out = "{\"char\": " + Quoted(model->Character) + ", \"strokes\": [";
  const auto records = quiz.Strokes();
  for (size_t i = 0; i < records.size(); ++i) {
    if (i != 0) out += ", ";
    out += "{\"index\": " + std::to_string(i) + ", \"matched\": " + Bool(records[i].Matched) +
           ", \"backwards\": " + Bool(records[i].Backwards) +
           ", \"mistakes\": " + std::to_string(records[i].Mistakes) + "}";
  }
  const QuizSummary summary = quiz.Summary();
  out += "], \"mistakes\": " + std::to_string(summary.Mistakes) +
         ", \"complete\": " + Bool(summary.Complete) + "}\n";
  std::fputs(out.c_str(), stdout);
  return kGraded;
}

}  // namespace morvelo
