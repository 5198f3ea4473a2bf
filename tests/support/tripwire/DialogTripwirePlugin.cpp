// A plugin that the test suites load into the program they start where nobody sees it (the
// toolkit's generic plugins, named in QT_QPA_GENERIC_PLUGINS and found through QT_PLUGIN_PATH):
// a modal dialog that opens there can never be answered, so instead of letting the run wait until
// the suite kills it, it says which dialog opened on the standard error and ends the program as
// SIGTERM ends it (the tools it started with it, status 143). See tests/support/DialogTripwire.h.

#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QProgressDialog>
#include <QWidget>

#include <csignal>
#include <cstdio>

namespace {

class Tripwire : public QObject
{
public:

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType() || m_tripped)
            return false;
        auto *dialog = static_cast<QWidget *>(watched);
        // A progress window asks nothing: it goes when its work is done (the capture download's
        // own window included, which shows once a download lasts).
        if (!dialog->isWindow() || !dialog->isModal() || qobject_cast<QProgressDialog *>(dialog)
            || dialog->inherits("DataDownloadProgressDialog"))
            return false;
        m_tripped = true;
        QString name = QStringLiteral("\"%1\" (%2)").arg(dialog->windowTitle(), dialog->metaObject()->className());
        if (const auto *box = qobject_cast<const QMessageBox *>(dialog))
            name += QStringLiteral(": ") + box->text();
        const QByteArray line = QStringLiteral("A dialog opened where nobody can answer it: %1\n").arg(name).toLocal8Bit();
        std::fflush(stdout);
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        std::raise(SIGTERM);
        return false;
    }

private:
    bool m_tripped = false;
};

} // namespace

class DialogTripwirePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "DialogTripwire.json")

public:
    QObject *create(const QString &key, const QString &) override
    {
        QCoreApplication *application = QCoreApplication::instance();
        if (key.compare(QLatin1String("veldialogtripwire"), Qt::CaseInsensitive) != 0 || !application)
            return nullptr;
        // The toolkit owns the object it is given (and deletes it with the application).
        auto *tripwire = new Tripwire;
        application->installEventFilter(tripwire);
        return tripwire;
    }
};

#include "DialogTripwirePlugin.moc"
