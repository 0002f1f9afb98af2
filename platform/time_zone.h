// The local time zone, read once for the process.
#pragma once

// The TZ value that names the system's zone file, as the C library reads it when TZ is unset.
inline constexpr char kSystemZoneFile[] = ":/etc/localtime";

// With TZ unset, glibc looks at /etc/localtime again at every mktime: a stat per call, which
// costs many times the conversion over a long log. Naming that same file in TZ gives the same
// rules, read once. A TZ that is set is kept. It changes the environment, so it is called at
// the start of main, before any thread runs; a zone file changed while the program runs is
// then not seen until its next start.
void LoadLocalTimeZoneOnce();
