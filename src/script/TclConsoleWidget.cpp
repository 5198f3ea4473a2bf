/*
 * Builds the script console's window around the shared QtclConsole and loads the Tcl pack into it.
 * The constructor makes the compiled-in scripts reachable, lays out and centres the widget, then
 * LoadTclPack copies the scripts to a temporary folder and sources them through the console. Later
 * calls for the root handler and for scripts pass straight to that console.
 */
#include "script/TclConsoleWidget.h"

#include "foundation/app/ImageResources.h"
#include "foundation/app/ProductInfo.h"
#include "foundation/files/WholeFile.h"
#include "script/QtclConsole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <mutex>

// Q_INIT_RESOURCE names a function outside any namespace.
static void RegisterTclScripts()
{
    Q_INIT_RESOURCE(tcl_scripts);
}

namespace {

// LoadTclPack copies them all, then sources the first by a name written out there, so renaming
// that one means changing both places.
const char *const kPackResources[] = {
    ":/tcl_scripts/tcl_scripts/VeldrixTclPack.tcl",
    ":/tcl_scripts/tcl_scripts/VeldrixTclPackHelp.tcl",
    ":/tcl_scripts/tcl_scripts/VeldrixTclHelpText.txt",
};

} // namespace

TclConsoleWidget::TclConsoleWidget(QWidget *parent)
    : QWidget(parent), m_console(QtclConsole::Instance(this, Banner()))
{
    static std::once_flag once;
    // Must come before LoadTclPack, which opens the ":/tcl_scripts" paths.
    std::call_once(once, RegisterTclScripts);
    ImageResources::Load();

    setFocusProxy(m_console);
    auto *layout = new QVBoxLayout();
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_console);
    setLayout(layout);
    // m_screenArea is still invalid here, so this centres on the primary screen.
    CenterOnScreen();
    setWindowIcon(QIcon(QStringLiteral(":/images/VeldrixIcon-I.png")));
    LoadTclPack();
}

TclConsoleWidget::~TclConsoleWidget() = default;

QString TclConsoleWidget::Banner()
{
    return QStringLiteral("Welcome to %1 console for %2 v%3<br>")
        .arg(QLatin1String(ProductInfo::Title), QLatin1String(ProductInfo::VendorEdition),
             ProductInfo::VersionString());
}

void TclConsoleWidget::SetRootHandler(QObject *root)
{
    m_console->SetRootHandler(root);
}

bool TclConsoleWidget::SourceScript(const QString &file, bool echo, bool prompt)
{
    return m_console->SourceFile(file, echo, prompt);
}

void TclConsoleWidget::CenterOnScreen()
{
    QRect area = m_screenArea;
    if (!area.isValid()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    }
    // QRect's right() is left + width - 1, hence the "- 1" on the window size too. For an area
    // 1920 wide starting at 0: 1919 / 2 - 599 / 2 = 959 - 299 = 660, leaving 660 pixels on either
    // side.
    const int left = (area.left() + area.right()) / 2 - (WindowWidth - 1) / 2;
    const int top = (area.top() + area.bottom()) / 2 - (WindowHeight - 1) / 2;
    setGeometry(left, top, WindowWidth, WindowHeight);
}

void TclConsoleWidget::LoadTclPack()
{
    // The pack sources its help pack from its own folder, which reads the help text, all
    // within the one evaluation; the copies go with the folder.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        m_console->MessageChannel(QStringLiteral("The Tcl pack is not loaded: no temporary folder could be made "
                                                 "for it (%1).")
                                      .arg(folder.errorString()));
        return;
    }
    for (const char *resource : kPackResources) {
        // Keeps only the part after the last slash, so the copies lie side by side in one folder.
        const QString name = QString::fromLatin1(resource).section(QLatin1Char('/'), -1);
        QFile source(QString::fromLatin1(resource));
        // Stands when open() fails, since Save is then not called to give its own reason.
        QString why = QStringLiteral("the program's copy cannot be read");
        if (!source.open(QIODevice::ReadOnly) || !WholeFile::Save(folder.path() + QLatin1Char('/') + name, source.readAll(), &why)) {
            m_console->MessageChannel(
                QStringLiteral("The Tcl pack is not loaded: \"%1\" could not be copied to the temporary folder \"%2\": %3.")
                    .arg(name, QDir::toNativeSeparators(folder.path()), why));
            return;
        }
    }
    // Must finish before folder goes out of scope, which deletes the copies.
    m_console->SourceFile(folder.path() + QStringLiteral("/VeldrixTclPack.tcl"), false, true);
    m_console->ClearHistory();
}
