// The program's entry: "--version" first, then logging, then the settings (file, environment,
// options, and the token from the environment or the keychain), then the application in its
// start-up order.
#include "app/application.h"
#include "platform/keychain.h"
#include "platform/logging.h"
#include "platform/settings.h"
#include "providers/navigation_provider.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTextStream>

#include <QCoroTask>

#include <cstdio>
#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcMain, "quorvel.main")

} // namespace

int main(int argc, char** argv)
{
    // Answered before the application object exists: it needs no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quorvel %s\n", QUORVEL_VERSION);
            return 0;
        }
    }
    quorvel::installLogging();
    QApplication app(argc, argv);

    quorvel::SettingsResult loaded = quorvel::loadSettings({ .arguments = app.arguments().mid(1) });
    if (!loaded.settings) {
        qCCritical(lcMain).noquote() << loaded.error;
        QTextStream(stderr) << "usage: quorvel [--admin] [--" << quorvel::settingsOptionNames().join(QStringLiteral(" VALUE] [--"))
                            << " VALUE]\n";
        return 2;
    }
    quorvel::Settings settings = std::move(*loaded.settings);
    // --admin opens the program on the authoring screen, which no control of the other screens
    // leads to.
    const bool startOnAdmin = loaded.remainingArguments.removeAll(QStringLiteral("--admin")) > 0;
    // Only the names of unknown options are logged: their values might be secrets.
    for (const QString& argument : std::as_const(loaded.remainingArguments)) {
        if (argument.startsWith(QLatin1Char('-')))
            qCWarning(lcMain).noquote() << "unknown option ignored:" << argument.section(QLatin1Char('='), 0, 0);
    }
    if (!settings.cmsToken)
        settings.cmsToken = QCoro::waitFor(quorvel::readKeychainToken());
    if (settings.cmsToken)
        quorvel::addLogSecret(*settings.cmsToken);

    quorvel::Application application(std::move(settings));
    if (startOnAdmin)
        application.context().navigation.setNavigationIndex(quorvel::NavigationProvider::admin);
    return app.exec();
}
