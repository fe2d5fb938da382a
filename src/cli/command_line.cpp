// The command line: help, version, options and profiles, and the console run they lead to.
#include "command_line.h"

#include "clock.h"
#include "console.h"
#include "console_run.h"
#include "files.h"
#include "help.h"
#include "identity.h"
#include "settings.h"
#include "text_table.h"
#include "thumbnail.h"

namespace {

constexpr int kExitError = 1;

// A whole number of at least 0, in decimal.
bool ParseCount(const std::string& text, int& count) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  count = std::stoi(text);
  return true;
}

bool ParseThreads(const std::string& text, int& threads) {
  return ParseCount(TrimSpaces(text), threads);
}

// "K/N" with 1 <= K <= N.
bool ParseShard(const std::string& text, int& index, int& count) {
  const std::string trimmed = TrimSpaces(text);
  const size_t slash = trimmed.find('/');
  return slash != std::string::npos && ParseCount(trimmed.substr(0, slash), index) &&
         ParseCount(trimmed.substr(slash + 1), count) && index >= 1 && index <= count;
}

bool LooksLikeOption(const std::string& parameter) {
  const std::string trimmed = TrimSpaces(parameter);
  return !trimmed.empty() && trimmed[0] == '-';
}

struct Handler {
  Handler(const Parameters& parameters, Settings& record) : params(parameters), settings(record) {}

  const Parameters& params;
  Settings& settings;
  CommandLine result;
  ConsoleRequest& request = result.request;

  // Main options: the value may be the next parameter (short form) and must not look like
  // an option. Input and output values may be quoted across several parameters.
  bool MainValue(size_t& i, bool join, std::string& value) {
    if (TrimSpaces(params[i]).rfind("--", 0) != 0) ++i;
    value = OptionValueAt(params, i);
    if (value.empty() || value[0] == '-') return Fail();
    if (join) value = JoinQuoted(value, i);
    value = StripQuotes(value);
    return true;
  }

  // Other options take their value after "=" in the same parameter.
  bool SettingValue(size_t i, std::string& value) {
    value = OptionValueAt(params, i);
    if (value.empty() || value.rfind("--", 0) == 0) return Fail();
    return true;
  }

  // A value that opens a double quote takes the following parameters until one closes it.
  std::string JoinQuoted(std::string value, size_t& i) {
    if (value.empty() || value[0] != '"' || (value.size() > 1 && value.back() == '"')) return value;
    while (i + 1 < params.size()) {
      value += " " + OptionValueAt(params, ++i);
      if (!value.empty() && value.back() == '"') break;
    }
    return value;
  }

  bool Fail(const char* message = "Incorrect number of parameters") {
    result.error = message;
    return false;
  }

  // One option at i; false stops the loop (an error was found).
  bool Handle(size_t& i) {
    const std::string name = OptionNameAt(params, i);
    std::string value;
    if (name == "-I" || name == "--INPUT") {
      result.consoleMode = true;
      if (!MainValue(i, true, value)) return false;
      request.inputs.push_back(value);
    } else if (!request.inputs.empty() && !LooksLikeOption(params[i])) {
      // After the input, plain parameters are more inputs: a shell glob gives one each.
      request.inputs.push_back(StripQuotes(JoinQuoted(TrimSpaces(params[i]), i)));
    } else if (name == "-O" || name == "--OUTPUT") {
      if (!MainValue(i, true, value)) return false;
      request.outputFolder = value;
    } else if (name == "-C" || name == "--CONVERSION") {
      if (!MainValue(i, false, value)) return false;
      request.extension = value;
    } else if (name == "--PROFILE") {
      if (!SettingValue(i, value)) return false;
      if (!ReadProfile(StripQuotes(JoinQuoted(value, i)), settings))
        return Fail("Invalid profile file");
    } else if (name == "-D" || name == "--DEBUG") {
      request.debug = true;
    } else if (name == "-Q" || name == "--QUIET") {
      request.quiet = true;
    } else if (name == "--THREADS") {
      if (!SettingValue(i, value)) return false;
      if (!ParseThreads(value, request.threads)) return Fail("Invalid threads value");
    } else if (name == "--SHARD") {
      if (!SettingValue(i, value)) return false;
      if (!ParseShard(value, request.shardIndex, request.shardCount))
        return Fail("Invalid shard value");
    } else if (name == "-P" || name == "--PAUSE") {
      result.pause = true;
    } else if (const SettingDef* def = FindOption(name, false)) {
      if (def->optionKind == OptionKind::Flag) {
        ApplyOption(settings, *def, std::string());
      } else {
        if (!SettingValue(i, value)) return false;
        if (def->optionKind == OptionKind::Text) value = StripQuotes(JoinQuoted(value, i));
        ApplyOption(settings, *def, value);
      }
    } else {
      result.skipped.push_back(params[i]);
    }
    return true;
  }
};

// The program file's name without folder and extension.
std::string ProgramName() {
  return ProgramShortName;
}

void PrintHeader() {
  for (const std::string& line : HeaderLines())
    ConsoleLine(line);
}

}  // namespace

CommandLine ParseOptions(const Parameters& params, Settings& settings) {
  Handler handler(params, settings);
  for (size_t i = 0; i < params.size(); ++i)
    if (!handler.Handle(i)) break;
  return handler.result;
}

std::optional<int> HandleCommandLine(const Parameters& params, Settings& settings,
                                     DesktopStart* desktop) {
  if (params.empty()) return std::nullopt;

  ResetSettings(settings, true);
  BuildTextTable("");

  const std::string first = OptionNameAt(params, 0);
  // The uninstall page and the screenshot mode belong to the window face.
  if (first == "-U" && desktop) {
    desktop->uninstallPage = true;
    return std::nullopt;
  }
  if (first == "-T" && desktop) {
    desktop->screenshot = true;
    desktop->screenshotFolder = params.size() > 1 ? params[1] : std::string();
    return std::nullopt;
  }
  if (first == "-U" || first == "-T") return 0;
  if (first == "-V" || first == "--VERSION") {
    SetConsoleTitle(TitleWithVersion());
    ConsoleLine(VersionText(ProgramVersion));
    return 0;
  }
  // A file manager's thumbnailer: --thumbnail=SIZE INPUT OUTPUT, nothing printed but errors.
  if (first == "--THUMBNAIL") {
    int size = 0;
    if (params.size() != 3 || !ParseCount(TrimSpaces(OptionValueAt(params, 0)), size) || size < 1) {
      ConsoleErrorLine("Error: Incorrect number of parameters");
      return kExitError;
    }
    if (WriteThumbnail(params[1], size, params[2])) return 0;
    ConsoleErrorLine("Error: Invalid input file");
    return kExitError;
  }
  if (first == "-H" || first == "-?" || first == "--HELP") {
    SetConsoleTitle(TitleWithVersion());
    for (const std::string& line : HelpLines(ProgramName()))
      ConsoleLine(line);
    return 0;
  }

  CommandLine line = ParseOptions(params, settings);
  if (!line.error.empty()) {
    SetConsoleTitle(TitleWithVersion());
    ConsoleErrorLine("Error: " + line.error);
    if (line.pause) WaitForKey();
    return kExitError;
  }
  if (!line.consoleMode) {
    // A desktop's "Open With" names files and folders alone, for the window's list.
    if (desktop)
      for (const std::string& parameter : line.skipped)
        if (!LooksLikeOption(parameter))
          desktop->files.push_back(parameter[0] == '/' ? parameter : CurrentFolder() + parameter);
    return std::nullopt;
  }
  SetConsoleTitle(TitleWithVersion());
  if (!line.request.quiet)
    for (const std::string& parameter : line.skipped)
      ConsoleErrorLine(FormatText(GetText("Msg", "Unknown option"), parameter));
  if (!line.request.quiet) PrintHeader();
  line.request.counters.randomNumber = RandomInt(1, 99999);
  line.request.randomSeed = static_cast<uint32_t>(RandomInt(0, INT32_MAX));
  const int code = RunConsoleConversion(settings, line.request);
  if (line.pause) {
    ConsoleLine("Press any key to exit.");
    WaitForKey();
  }
  return code;
}
