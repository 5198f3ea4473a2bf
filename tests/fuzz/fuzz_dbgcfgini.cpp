// The engineering switch file: every reader form on the keys the program uses and on a key taken
// from the input.

#include "FuzzSupport.h"

#include "foundation/app/DbgCfgIni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication();
    const QByteArray bytes = Fuzz::Bytes(data, size);
    const DbgCfgIni ini(Fuzz::WriteScratchFile(QStringLiteral("DbgCfg.ini"), bytes));
    // Without a space indexOf gives -1, and left(-1) returns the whole input as the key; a leading
    // space gives an empty key. Only a space ends the word, so a tab or newline stays in it.
    const QString firstWord = QString::fromUtf8(bytes.left(bytes.indexOf(' ')));
    const QStringList keys{QStringLiteral("StartGui"), QStringLiteral("DebugLog"), QStringLiteral("Key"), firstWord};
    for (const QString &key : keys) {
        for (DbgCfgIni::KeyMatch match : {DbgCfgIni::KeyMatch::Containment, DbgCfgIni::KeyMatch::FirstWord,
                                          DbgCfgIni::KeyMatch::LeadingWord}) {
            const QList<QStringList> lines = ini.MatchingLines(key, match);
            const std::optional<QString> value = ini.Value(key, match);
            const std::optional<bool> on = ini.Switch(key, match);
            Fuzz::Require(lines.isEmpty() == !on.has_value(), "a switch answers exactly when a line matches");
            // This is checked one way only: a line may match and still give no value, whereas the
            // switch check above must hold both ways.
            Fuzz::Require(!value.has_value() || !lines.isEmpty(), "no value without a matching line");
        }
    }
    return 0;
}
