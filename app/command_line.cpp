#include "app/command_line.h"

#include <QCommandLineParser>
#include <QDir>

namespace {

constexpr const char* kUsage = "Usage: grabber-demo [--driver sim|v4l2|FILE]";

QString HelpText(const QCommandLineParser& parser) {
  // Qt's help starts with its own usage line, which names the executable as it was run.
  QString help = parser.helpText();
  return QString::fromLatin1(kUsage) + help.mid(help.indexOf(u'\n'));
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments, const QString& workingDirectory) {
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
      "through Video4Linux2) or the path of a driver library file.",
      "sim|v4l2|FILE");
  parser.addOption(driver);

  CommandLine line;
  const bool parsed = parser.parse(arguments);
  if (parser.isSet(help)) {
    line.Request = CommandLine::Action::Help;
    line.Text = HelpText(parser);
    return line;
  }
  if (parser.isSet(version)) {
    line.Request = CommandLine::Action::Version;
    line.Text = QString("grabber-demo %1\n").arg(PROJECT_VERSION);
    return line;
  }
  QString error;
  if (!parsed)
    error = parser.errorText();
  else if (!parser.positionalArguments().isEmpty())
    error = QString("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
  else if (parser.values(driver).size() > 1)
    error = "--driver is given more than once.";
  else if (parser.isSet(driver) && parser.value(driver).isEmpty())
    error = "--driver needs a value: sim, v4l2 or the path of a driver library file.";
  if (!error.isEmpty()) {
    line.Request = CommandLine::Action::Error;
    line.Text = QString("grabber-demo: %1\n%2\nTry 'grabber-demo --help'.\n")
                    .arg(error, QString::fromLatin1(kUsage));
    return line;
  }
  if (!parser.isSet(driver)) return line;
  const QString value = parser.value(driver);
  if (value == "sim") {
    line.Driver = DriverChoice::Sim;
  } else if (value == "v4l2") {
    line.Driver = DriverChoice::V4l2;
  } else {
    line.Driver = DriverChoice::File;
    line.DriverFile = QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(value));
  }
  return line;
}
