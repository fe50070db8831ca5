#pragma once

#include <QString>

// Host and port as they are written in URLs and in services.ini: "name", "name:port",
// "[v6 address]" or "[v6 address]:port", or a bare IPv6 address (more than one colon,
// no port). The port is 80 when none is written.

// How much a host must look like one.
enum class HostForm {
    Any,      // whatever stands there; the host lookup finds out the rest
    Checked,  // a host name of ASCII letters, digits, "-", "." and "_" (at most 253
              // characters), or an IPv6 address in its written form (groups of up to
              // four hex digits, eight of them or fewer around one "::"); a bracketed
              // host must be an IPv6 address
};

// Splits `text` into `host` and `port`. False, leaving both alone, for an empty host, a
// "[" without its "]", anything but ":port" after the "]", a port that is not a number
// from 1 to 65535 (an empty one included), and a host not of the wanted form.
bool splitHostPort(const QString& text, QString& host, quint16& port, HostForm form = HostForm::Any);

// "host:port", the host in brackets when it holds a colon (an IPv6 address):
// the form splitHostPort reads back.
QString joinHostPort(const QString& host, quint16 port);
