/*
 * Fills a QtTest data table with property commands and, for each, the reply code and text
 * expected. The rows go property by property: samples, range, output folder, file name, file
 * format and radix. Within a property, accepted values are mixed with refused ones, and a closing
 * get shows that the refusals left the stored value alone. Code 0 goes with an accepted command
 * and -1 with a refused one.
 */
#pragma once

#include <QString>
#include <QtTest>

// The "wave_viewer.export_waves" property commands and their replies, one row each. The rows build
// on each other (a get reads what the set before it stored), so a suite runs them, in order, against
// one export dialog that lives for the whole table.
inline void AddExportWavesScriptRows()
{
    // Columns must exist before the first row, and each row streams its values in this order and
    // with these types; the code has to stay a plain int.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Expects the initial selection, so nothing may have changed the dialog's samples before this
    // row.
    QTest::newRow("get samples") << "get_property" << "samples" << "" << 0 << "all_samples";
    QTest::newRow("samples") << "set_property" << "samples" << "range_of_captures" << 0
                             << "Set samples selection to : range_of_captures";
    QTest::newRow("samples, two words") << "set_property" << "samples" << "all_samples visible_samples" << -1
                                        << "Missing parameter.\nThe samples command requires exactly one integer parameter.";
    // Differs from an accepted value only in its capitals, so matching has to be case-sensitive.
    QTest::newRow("samples, case") << "set_property" << "samples" << "All_Samples" << -1
                                   << "Failed to set samples selection to : All_Samples\nAccepted values: all_samples, "
                                      "visible_samples, range_of_captures, range_of_samples.";
    // Two refused sets came in between, yet the value is still the one stored by the "samples"
    // row.
    QTest::newRow("get samples again") << "get_property" << "samples" << "" << 0 << "range_of_captures";
    // The list holds a comma and a space but counts as one range, and is echoed as typed.
    QTest::newRow("range") << "set_property" << "range" << "0-10, 20" << 0 << "Set range to : 0-10, 20";
    // A range without its end is a syntax error, while the empty one in the next row is a missing
    // parameter.
    QTest::newRow("range, open") << "set_property" << "range" << "10-" << -1
                                 << "Invalid syntax, failed to set range to : 10-";
    QTest::newRow("range, empty") << "set_property" << "range" << "" << -1
                                  << "Missing parameters.\nCommand range requires at least one paramater.";
    QTest::newRow("get range") << "get_property" << "range" << "" << 0 << "0-10, 20";
    // The space belongs to the path here, whereas two words are refused for samples and
    // file_format.
    QTest::newRow("folder") << "set_property" << "output_folder" << "/tmp/a b" << 0 << "Set output folder to : /tmp/a b";
    QTest::newRow("folder, empty") << "set_property" << "output_folder" << "" << -1
                                   << "Missing parameters.\nCommand output_folder requires one paramater.";
    QTest::newRow("get folder") << "get_property" << "output_folder" << "" << 0 << "/tmp/a b";
    QTest::newRow("name") << "set_property" << "file_name" << "run1" << 0 << "Set file name to : run1";
    QTest::newRow("name, empty") << "set_property" << "file_name" << "" << -1
                                 << "Missing parameters.\nCommand file_name requires one paramater.";
    QTest::newRow("get name") << "get_property" << "file_name" << "" << 0 << "run1";
    QTest::newRow("format") << "set_property" << "file_format" << "comma_separated_value_transitions_only" << 0
                            << "Set file format to : comma_separated_value_transitions_only";
    QTest::newRow("format, two") << "set_property" << "file_format" << "vcd_format binary" << -1
                                 << "Missing parameter.\nThe file_format command requires exactly one parameter.";
    // One word, so it passes the count check that stops the row before and fails on the value
    // instead.
    QTest::newRow("format, unknown") << "set_property" << "file_format" << "fst" << -1
                                     << "Failed to set file format to : fst\nAccepted values: binary, comma_separated_value, "
                                        "comma_separated_value_transitions_only, vcd_format.";
    QTest::newRow("get format") << "get_property" << "file_format" << "" << 0 << "comma_separated_value_transitions_only";
    QTest::newRow("radix") << "set_property" << "radix" << "unsigned_integer" << 0 << "Set radix to : unsigned_integer";
    QTest::newRow("radix, empty") << "set_property" << "radix" << "" << -1
                                  << "Missing parameters.\nCommand radix requires one paramater.";
    QTest::newRow("radix, other") << "set_property" << "radix" << "signed" << -1
                                   << "Failed to set radix to : signed\nAccepted values: binary, hexadecimal, unsigned_integer.";
    // Reads "unsigned_integer" from the "radix" row, as neither the empty nor the unknown value
    // replaced it.
    QTest::newRow("get radix") << "get_property" << "radix" << "" << 0 << "unsigned_integer";
}
