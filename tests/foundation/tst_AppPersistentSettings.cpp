/*
 * Checks where the persistent settings are stored and that values written through one object are
 * read back by a later one. The first test depends on XDG_CONFIG_HOME being set by the caller.
 */
#include "foundation/app/AppPersistentSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

class TestAppPersistentSettings : public QObject
{
    Q_OBJECT

private slots:
    void storeIsTheUsersIniFile();
    void valuesOutliveTheObject();
};

void TestAppPersistentSettings::storeIsTheUsersIniFile()
{
    // run-test.sh gives every test its own configuration folder.
    const QString configHome = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    // An empty value would make QDir below stand for the current folder, so the test stops here.
    QVERIFY(!configHome.isEmpty());

    const AppPersistentSettings settings;
    QCOMPARE(settings.organizationName(), QStringLiteral("Orvane"));
    QCOMPARE(settings.applicationName(), QStringLiteral("VELDRIX Dashboard"));
    QCOMPARE(settings.scope(), QSettings::UserScope);
    QCOMPARE(QFileInfo(settings.fileName()).absoluteFilePath(),
             QDir(configHome).absoluteFilePath(QStringLiteral("Orvane/VELDRIX Dashboard.conf")));
}

void TestAppPersistentSettings::valuesOutliveTheObject()
{
    {
        // The inner block destroys the writing object before the reading one is created, so the
        // values have to come from the store.
        AppPersistentSettings settings;
        settings.setValue("VivadoInt/DefaultTimeout", 120000);
        settings.setValue("OnClose/Confirm", false);
        settings.setValue("Quartus/Path", "/opt/tools/quartus 22.1/bin");
        // The group is put in front of the keys: "File_a" is read back below as
        // "RecentCfgFiles/File_a".
        settings.beginGroup("RecentCfgFiles");
        settings.setValue("File_a", "/home/u/a.vpj");
        settings.setValue("File_b", "/home/u/b b.vpj");
        settings.endGroup();
    }

    const AppPersistentSettings settings;
    QVERIFY(QFileInfo::exists(settings.fileName()));
    QVERIFY(!settings.contains("Settings/DigitGrouping"));
    QVERIFY(settings.contains("OnClose/Confirm"));
    // The fallbacks here and in the next line differ from the stored values, so a lost entry
    // cannot pass unnoticed.
    QCOMPARE(settings.value("VivadoInt/DefaultTimeout", 900000).toInt(), 120000);
    QCOMPARE(settings.value("OnClose/Confirm", true).toBool(), false);
    QCOMPARE(settings.value("Quartus/Path").toString(), QStringLiteral("/opt/tools/quartus 22.1/bin"));
    QCOMPARE(settings.value("RecentCfgFiles/File_a").toString(), QStringLiteral("/home/u/a.vpj"));
    QCOMPARE(settings.value("RecentCfgFiles/File_b").toString(), QStringLiteral("/home/u/b b.vpj"));
}

QTEST_GUILESS_MAIN(TestAppPersistentSettings)
#include "tst_AppPersistentSettings.moc"
