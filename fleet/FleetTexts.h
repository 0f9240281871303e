#pragma once

// Indices of the fleet's texts in the text table (text/DefaultTexts.cpp).
namespace FleetText {
enum : int {
    NulInCell = 2500,
    LineError = 2501,
    NoConfiguration = 2502,
    BadOption = 2503,
    BadReadBack = 2504,
    NoDevice = 2505,
    NotJsonArray = 2508,
    RowKeysMissing = 2509,
    DeviceLine = 2511,
    DeviceLineWhy = 2512,
    Overall = 2513,
    OverallMinutes = 2514,
    OverallSeconds = 2515,
    NoAnswer = 2516,
    EchoNotSent = 2517,
    UpdaterLeftRunning = 2518,
    UpdaterCrashed = 2519,
    UpdaterExitCode = 2520,
    ConfigurationNotFound = 2521,
    StoppedBefore = 2522,
    Outcomes = 2523, // one per DeviceOutcome, in its order
    DoesNotCompile = 2528,
    AddressOnLine = 2529,
    AddressOnRow = 2530,
    AnswersAt = 2531,
    AnswersAtConfigured = 2532,
    NoFirmware = 2533,
    NoUpdater = 2534,
    Verdicts = 2535, // one per RowVerdict, in its order
    LineHeader = 2538,
    AddressHeader = 2539,
    ConfigurationHeader = 2540,
    OptionHeader = 2541,
    CheckHeader = 2542,
    Error = 2543,
    Note = 2544,
    AnotherRefused = 2545,
};
} // namespace FleetText
