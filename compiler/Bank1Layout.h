#pragma once

// Where each field of the 2048-byte parameter block lies and how it reads: the
// compiler writes through these and the dump decodes with them, so the two
// cannot drift apart.
namespace Bank1 {

enum class Format { Dotted, Number, Hex, Parity, StopBits, NetworkFlags, SerialLine, Text };

struct Field
{
    int offset;
    int width; // bytes; a text's last byte stays 0 unless the text fills it
    const char *label;
    Format format;
};

inline constexpr Field IpAddress{0x028, 4, "device IP address", Format::Dotted};
inline constexpr Field SubnetMask{0x02C, 4, "subnet mask", Format::Dotted};
inline constexpr Field Gateway{0x030, 4, "default gateway", Format::Dotted};
inline constexpr Field NtpText{0x03C, 4, "NTP server text address", Format::Hex};
inline constexpr Field PollTime{0x040, 4, "NTP poll time", Format::Number};
inline constexpr Field BaudRate{0x190, 4, "serial baud rate (bit/s)", Format::Number};
inline constexpr Field Parity{0x1A8, 1, "serial parity", Format::Parity};
inline constexpr Field StopBits{0x1AE, 1, "serial stop bits", Format::StopBits};
inline constexpr Field DataBits{0x1B4, 1, "serial data bits", Format::Number};
inline constexpr Field NetworkFlags{0x4E8, 2, "network flags", Format::NetworkFlags};
inline constexpr Field DeviceName{0x514, 32, "device host name", Format::Text};
inline constexpr Field SecondaryDns{0x53C, 4, "secondary DNS server", Format::Dotted};
inline constexpr Field ServerName{0x574, 16, "IEC 61850 name of server", Format::Text};
inline constexpr Field PrimaryDns{0x58C, 4, "primary DNS server", Format::Dotted};
inline constexpr Field Bank2Header{0x5E8, 4, "bank 2 header address", Format::Hex};
inline constexpr Field SerialLine{0x5F0, 4, "serial line", Format::SerialLine};
inline constexpr Field VersionText{0x66C, 8, "compiler version", Format::Text};

// In offset order, as the dump lists them.
inline constexpr Field Fields[] = {IpAddress,  SubnetMask,   Gateway,    NtpText,    PollTime,
                                   BaudRate,   Parity,       StopBits,   DataBits,   NetworkFlags,
                                   DeviceName, SecondaryDns, ServerName, PrimaryDns, Bank2Header,
                                   SerialLine, VersionText};

} // namespace Bank1
