#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A private CUPS daemon for the printing tests: socket-only, with its configuration, spool,
# logs and saved jobs under one folder, and one queue whose backend saves every job it gets
# as a file. Nothing outside that folder is touched.
#
#   cups-fixture.sh start ROOT SOCKET [QUEUE]   start it (QUEUE omitted: a daemon with no queue)
#   cups-fixture.sh stop ROOT [SOCKET]          stop it, by the pid that start recorded, and
#                                               remove the socket's folder when it is empty
set -eu

usage() {
    echo "usage: $0 start ROOT SOCKET [QUEUE] | stop ROOT [SOCKET]" >&2
    exit 2
}

stop_daemon() {
    root=$1
    [ -f "$root/cupsd.pid" ] || return 0
    pid=$(cat "$root/cupsd.pid")
    rm -f "$root/cupsd.pid"
    # Only the daemon that start left there: a stale pid may belong to anything by now.
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "cupsd .*$root/conf/cupsd.conf" ||
        return 0
    kill "$pid" 2>/dev/null || return 0
    i=0
    while kill -0 "$pid" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -ge 100 ]; then
            kill -9 "$pid" 2>/dev/null || true
            break
        fi
        sleep 0.1
    done
}

fail() {
    echo "cups-fixture: $*" >&2
    if [ -f "$root/log/error_log" ]; then
        echo "--- last lines of $root/log/error_log:" >&2
        tail -n 40 "$root/log/error_log" >&2
    fi
    stop_daemon "$root"
    exit 1
}

[ $# -ge 2 ] || usage
action=$1
root=$2

case "$action" in
stop)
    stop_daemon "$root"
    if [ $# -ge 3 ]; then
        # The daemon removes its socket as it ends; a short socket path in /tmp leaves folders
        # of ours behind, which go too once empty.
        rm -f "$3"
        socketdir=$(dirname "$3")
        rmdir "$socketdir" 2>/dev/null || true
        case "$socketdir" in
        /tmp/quimbly-cups-*/*) rmdir "$(dirname "$socketdir")" 2>/dev/null || true ;;
        esac
    fi
    exit 0
    ;;
start) ;;
*) usage ;;
esac

[ $# -ge 3 ] || usage
socket=$3
queue=${4:-}

command -v cupsd >/dev/null 2>&1 || PATH=$PATH:/usr/sbin:/sbin
command -v cupsd >/dev/null 2>&1 || fail "cupsd not found (Debian package cups-daemon)"
command -v lpadmin >/dev/null 2>&1 || fail "lpadmin not found (Debian package cups-client)"
execdir=/usr/lib/cups/daemon
[ -x "$execdir/cups-exec" ] || fail "$execdir/cups-exec not found (Debian package cups-daemon)"

# A daemon left running by an interrupted earlier run goes first.
stop_daemon "$root"
rm -rf "$root"
mkdir -p "$root/conf" "$root/spool/tmp" "$root/log" "$root/cache" "$root/state" \
    "$root/bin/backend" "$root/bin/filter" "$root/bin/daemon" "$root/jobs"
# Run as root, the daemon refuses programs in folders that others may write to.
chmod 755 "$root" "$root/bin" "$root/bin/backend" "$root/bin/filter" "$root/bin/daemon"
mkdir -p "$(dirname "$socket")"
[ -O "$(dirname "$socket")" ] || fail "the socket folder $(dirname "$socket") is not ours"
rm -f "$socket"

ln -s "$execdir/cups-exec" "$root/bin/daemon/cups-exec"

# The backend: "quimblysave:FOLDER" saves each job's document as FOLDER/job-N.pdf, with its
# title, copies and options (the spooler's "name=value ..." line) beside it. The document is
# renamed into place last, so a reader that sees it sees it whole.
cat >"$root/bin/backend/quimblysave" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct quimblysave "Unknown" "Quimbly test queue"'
    exit 0
fi
folder=${DEVICE_URI#quimblysave:}
out="$folder/job-$1"
if [ $# -ge 6 ]; then
    cat "$6" >"$out.part" || exit 1
else
    cat >"$out.part" || exit 1
fi
printf '%s\n' "$3" >"$out.title"
printf '%s\n' "$4" >"$out.copies"
printf '%s\n' "$5" >"$out.options"
chmod 644 "$out.part" "$out.title" "$out.copies" "$out.options"
mv "$out.part" "$out.pdf"
exit 0
BACKEND
# Mode 0700 makes a root daemon run the backend as root instead of as user lp, which could
# not write into a folder of the build tree.
chmod 700 "$root/bin/backend/quimblysave"

if [ "$(id -u)" -eq 0 ]; then
    systemgroup=root
else
    systemgroup=$(id -gn)
fi

cat >"$root/conf/cups-files.conf" <<CONF
SystemGroup $systemgroup
ServerRoot $root/conf
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
ServerBin $root/bin
DataDir /usr/share/cups
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
Printcap $root/state/printcap
FileDevice No
CONF

cat >"$root/conf/cupsd.conf" <<CONF
LogLevel debug
Listen $socket
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
PreserveJobFiles No
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF

cupsd -f -c "$root/conf/cupsd.conf" -s "$root/conf/cups-files.conf" \
    </dev/null >"$root/log/cupsd.out" 2>&1 &
echo $! >"$root/cupsd.pid"

export CUPS_SERVER="$socket"
# Waits poll their condition for up to two minutes: on a machine busy with other work the
# daemon takes longer to start, which must not fail the tests.
patience=120
i=0
deadline=$(($(date +%s) + patience))
# lpstat -r succeeds either way; only its answer tells whether the daemon listens yet.
until lpstat -r 2>/dev/null | grep -q "^scheduler is running"; do
    i=$((i + 1))
    kill -0 "$(cat "$root/cupsd.pid")" 2>/dev/null || fail "cupsd exited at start: $(cat "$root/log/cupsd.out")"
    [ "$(date +%s)" -lt "$deadline" ] || fail "cupsd did not answer on $socket within $patience seconds"
    sleep 0.1
done

# Runs a client command until the daemon takes it: just after start-up it may still turn a
# connection away.
retry() {
    i=0
    until_time=$(($(date +%s) + patience))
    until "$@" >"$root/log/client.out" 2>&1; do
        i=$((i + 1))
        echo "retry $i: $*" >>"$root/log/retries"
        [ "$(date +%s)" -lt "$until_time" ] || return 1
        sleep 0.1
    done
}

if [ -n "$queue" ]; then
    # The queue's description: the papers the tests print on and two-sided printing, as a
    # printer offers them, so that the printer set-up can choose them; a PDF document goes to
    # the backend as the client sent it (no filter).
    cat >"$root/conf/quimbly-test.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "QUIMBLY.PPD"
*Manufacturer: "Quimbly"
*Product: "(Quimbly test queue)"
*ModelName: "Quimbly test queue"
*ShortNickName: "Quimbly test queue"
*NickName: "Quimbly test queue"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize/Paper Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageSize Legal/US Legal: "<</PageSize[612 1008]>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageRegion Legal/US Legal: "<</PageSize[612 1008]>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*ImageableArea Legal: "0 0 612 1008"
*ImageableArea A4: "0 0 595 842"
*ImageableArea A5: "0 0 420 595"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
*PaperDimension Legal: "612 1008"
*PaperDimension A4: "595 842"
*PaperDimension A5: "420 595"
*OpenUI *Duplex/Two-Sided: PickOne
*OrderDependency: 20 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
PPD
    retry lpadmin -p "$queue" -E -v "quimblysave:$root/jobs" -P "$root/conf/quimbly-test.ppd" ||
        fail "lpadmin could not create queue $queue: $(cat "$root/log/client.out")"
    retry lpadmin -d "$queue" ||
        fail "lpadmin could not make $queue the default: $(cat "$root/log/client.out")"
    retry lpstat -p "$queue" || fail "queue $queue missing after lpadmin"
fi
echo "cupsd running, pid $(cat "$root/cupsd.pid"), socket $socket${queue:+, queue $queue}"
