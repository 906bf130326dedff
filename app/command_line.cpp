#include "app/command_line.h"

#include <QCommandLineParser>
#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "recording/publish_address.h"

namespace {

constexpr const char* kUsage =
    "Usage: grabber-demo [--driver sim|v4l2|stream|FILE] [--live] [--record]\n"
    "                    [--publish TEMPLATE] [--reset-settings]";

// Qt's own options, which QApplication takes out of the arguments wherever they are, with
// one dash or two.
constexpr std::array<std::string_view, 16> kQtOptionsWithValue = {"platform",
                                                                  "platformpluginpath",
                                                                  "platformtheme",
                                                                  "plugin",
                                                                  "qwindowgeometry",
                                                                  "geometry",
                                                                  "qwindowtitle",
                                                                  "title",
                                                                  "qwindowicon",
                                                                  "icon",
                                                                  "session",
                                                                  "display",
                                                                  "name",
                                                                  "style",
                                                                  "stylesheet",
                                                                  "qmljsdebugger"};
constexpr std::array<std::string_view, 6> kQtFlags = {"reverse", "widgetcount", "testability",
                                                      "sync",    "nograb",      "dograb"};
// Those that also take their value after '='.
constexpr std::array<std::string_view, 3> kQtJoinedOptions = {"style", "stylesheet",
                                                              "qmljsdebugger"};

template <size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// How many arguments a Qt option at `argument` takes up with its value: 0 when it is not
// one of Qt's.
size_t QtOptionLength(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-') return 0;
  std::string_view name = argument.substr(argument[1] == '-' ? 2 : 1);
  if (const size_t equals = name.find('='); equals != std::string_view::npos)
    return Among(kQtJoinedOptions, name.substr(0, equals)) ? 1 : 0;
  if (Among(kQtFlags, name)) return 1;
  return Among(kQtOptionsWithValue, name) ? 2 : 0;
}

// The program's own arguments, as Latin-1 text: each byte one character, so that option
// names read as text while every value turns back into the very bytes given.
QStringList OwnArguments(const std::vector<std::string>& arguments) {
  QStringList own;
  for (size_t i = 0; i < arguments.size();) {
    const size_t qtLength = i == 0 ? 0 : QtOptionLength(arguments[i]);
    if (qtLength > 0) {
      i += qtLength;
      continue;
    }
    own << QString::fromLatin1(arguments[i].data(), static_cast<qsizetype>(arguments[i].size()));
    ++i;
  }
  return own;
}

std::string Bytes(const QString& latin1) {
  return latin1.toLatin1().toStdString();
}

// The first word with one dash that names more than one letter, such as -driver: read as
// letters, it would turn into options nobody asked for (-d -r -i -v ...). Empty if none.
QString SingleDashWord(const QStringList& own) {
  for (qsizetype i = 1; i < own.size(); ++i) {
    const QString& argument = own[i];
    if (argument == "--") break;
    if (argument == "--driver" || argument == "--publish") {
      ++i;
      continue;
    }
    if (argument.size() > 2 && argument.startsWith('-') && !argument.startsWith("--"))
      return argument;
  }
  return {};
}

QString HelpText(const QCommandLineParser& parser) {
  // Qt's help starts with its own usage line, which names the executable as it was run.
  QString help = parser.helpText();
  return QString::fromLatin1(kUsage) + help.mid(help.indexOf(u'\n'));
}

CommandLine Error(const QString& error) {
  CommandLine line;
  line.Request = CommandLine::Action::Error;
  line.Text = Bytes(QString("grabber-demo: %1\n%2\nTry 'grabber-demo --help'.\n")
                        .arg(error, QString::fromLatin1(kUsage)));
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::string& workingDirectory) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Live viewer for up to four analogue frame-grabber boards.\n"
      "Without --driver it uses an installed libmorvane.so,\n"
      "else the simulated boards shipped with the program.");
  // Qt's own help option also offers --help-all with Qt's options, which are only known
  // once the window system is open: this one prints the program's options alone.
  const QCommandLineOption help({"h", "help"}, "Displays this help.");
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption driver(
      "driver",
      "The driver library: sim (the simulated boards), v4l2 (real capture devices "
      "through Video4Linux2), stream (network cameras and files, see MORVANE_STREAM_SOURCES) "
      "or the path of a driver library file.",
      "sim|v4l2|stream|FILE");
  parser.addOption(driver);
  const QCommandLineOption live(
      "live", "Starts the live display at once with the remembered choices, without the dialogs.");
  parser.addOption(live);
  const QCommandLineOption record(
      "record", "Starts recording every live window as soon as the live display runs.");
  parser.addOption(record);
  const QCommandLineOption publish(
      "publish",
      "Publishes every live window to a media server as soon as the live display runs, each "
      "to TEMPLATE with {grabber} and {channel} filled in (rtsp://, rtmp:// or srt://; {key} "
      "stands for the password kept by Options > Publishing). For this run only: the "
      "remembered address is kept.",
      "TEMPLATE");
  parser.addOption(publish);
  const QCommandLineOption reset(
      "reset-settings",
      "Starts from the defaults rather than the remembered settings "
      "(~/.config/grabber-demo/grabber-demo.conf); the file is rewritten at the next OK.");
  parser.addOption(reset);

  const QStringList own = OwnArguments(arguments);
  const bool parsed = parser.parse(own);
  if (const QString word = SingleDashWord(own); !word.isEmpty()) {
    return Error(
        QString("Unknown option '%1': long options take two dashes, as in '-%1'.").arg(word));
  }
  CommandLine line;
  if (parser.isSet(help)) {
    line.Request = CommandLine::Action::Help;
    line.Text = Bytes(HelpText(parser));
    return line;
  }
  if (parser.isSet(version)) {
    line.Request = CommandLine::Action::Version;
    line.Text = Bytes(QString("grabber-demo %1\n").arg(PROJECT_VERSION));
    return line;
  }
  if (!parsed) return Error(parser.errorText());
  if (!parser.positionalArguments().isEmpty())
    return Error(QString("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
  if (parser.values(driver).size() > 1) return Error("--driver is given more than once.");
  if (parser.values(publish).size() > 1) return Error("--publish is given more than once.");
  line.Live = parser.isSet(live);
  line.Record = parser.isSet(record);
  line.ResetSettings = parser.isSet(reset);
  if (parser.isSet(publish)) {
    const QString value = parser.value(publish);
    if (value.isEmpty() || value.startsWith('-'))
      return Error(
          "--publish needs a value: the server address, such as "
          "rtsp://localhost:8554/grabber{grabber}/channel{channel}.");
    line.Publish = Bytes(value);
    if (const std::string problem = PublishAddressProblem(*line.Publish); !problem.empty())
      return Error("--publish: " +
                   QString::fromLatin1(problem.data(), static_cast<qsizetype>(problem.size())));
  }
  if (!parser.isSet(driver)) return line;
  const QString value = parser.value(driver);
  // An option right after --driver is the operator's next option, not a file name.
  if (value.isEmpty() || value.startsWith('-'))
    return Error("--driver needs a value: sim, v4l2, stream or the path of a driver library file.");
  if (value == "sim") {
    line.Driver = DriverChoice::Sim;
  } else if (value == "v4l2") {
    line.Driver = DriverChoice::V4l2;
  } else if (value == "stream") {
    line.Driver = DriverChoice::Stream;
  } else {
    const std::filesystem::path file(Bytes(value));
    if (file.is_relative() && workingDirectory.empty())
      return Error("--driver: the current folder cannot be read; give the library's full path.");
    line.Driver = DriverChoice::File;
    line.DriverFile = (std::filesystem::path(workingDirectory) / file).lexically_normal().string();
  }
  return line;
}
