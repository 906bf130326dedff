/*
 * Builds the main window over the program state, menu rules and grabber driver, sets its icon,
 * then hands it the menu commands.
 */
#include "shell/application.h"

#include "shell/application_icon.h"
#include "shell/frm_main.h"

Application::Application(std::unique_ptr<GrabberDriver> driver)
    : driver_(std::move(driver)), main_(std::make_unique<frmMain>(state_, rules_, *driver_)) {
  main_->setWindowIcon(ApplicationIcon());
  WireCommands();
}

Application::~Application() = default;

void Application::WireCommands() {
  frmMain::Commands commands;
  main_->SetCommands(std::move(commands));
}
