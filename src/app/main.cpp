// The program's entry: the command line first (help, version and a malformed command line are
// answered without a display), then the single instance (a second launch brings the running
// window forward and ends), logging, the settings (files, environment, options, and the token
// from the environment or the keychain), then the application in its start-up order.
#include "app/application.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "platform/keychain.h"
#include "platform/logging.h"
#include "platform/reachability.h"
#include "platform/scheduler.h"
#include "platform/settings.h"
#include "providers/navigation_provider.h"

#include <QApplication>
#include <QLoggingCategory>

#include <QCoroTask>

#include <cstdio>

namespace {

Q_LOGGING_CATEGORY(lcMain, "quorvel.main")

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const quorvel::CommandLine commandLine = quorvel::readCommandLine(arguments);
    if (commandLine.action != quorvel::CommandLine::Action::run) {
        std::fputs(commandLine.text.toLocal8Bit().constData(),
                   commandLine.action == quorvel::CommandLine::Action::usageError ? stderr : stdout);
        return commandLine.exitCode();
    }

    quorvel::installLogging();
    QApplication app(argc, argv);
    quorvel::SingleInstance instance;
    if (instance.bringRunningForward()) {
        qCInfo(lcMain) << "Quorvel is already running; its window was brought forward";
        return 0;
    }

    quorvel::SettingsInput input { .arguments = app.arguments().mid(1) };
    quorvel::SettingsResult loaded = quorvel::loadSettings(input);
    if (!loaded.settings) {
        std::fprintf(stderr, "quorvel: %s Try \"quorvel --help\".\n", qPrintable(loaded.error));
        return 2;
    }
    quorvel::Settings settings = std::move(*loaded.settings);
    if (!settings.cmsToken)
        settings.cmsToken = QCoro::waitFor(quorvel::readKeychainToken());
    if (settings.cmsToken)
        quorvel::addLogSecret(*settings.cmsToken);

    quorvel::Application::Options options;
    options.settingsInput = std::move(input);
    quorvel::Application application(std::move(settings), std::move(options));
    instance.listen(application.window());
    if (commandLine.admin)
        application.context().navigation.setNavigationIndex(quorvel::NavigationProvider::admin);
    return app.exec();
}
