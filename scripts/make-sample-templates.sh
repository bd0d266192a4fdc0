#!/usr/bin/env bash
# Makes the sample definition files and RTF skeletons of data/TEMPLATE from the readable table
# scripts/sample-templates/documents.tsv (UTF-8). The files are written as the program reads them:
# code page 932 text with CR LF, double-byte characters of the RTF as \'xx escapes.
# The label sheets (OTHER/PAPER.LST) and the label template (TEMPLATE/宛名ラベル.rtf) are written by the
# program's own writers through make_sample_label_files: VELTO_SAMPLE_LABEL_TOOL names it, else it is
# built in the build folder (build/, or VELTO_BUILD_DIR). The regional default assignment files
# (OTHER/?BASSGN.ORG, ?SASSGN.ORG) are the built-in assignment rows, written by make_sample_assign_files
# (VELTO_SAMPLE_ASSIGN_TOOL, else built there too).
# Usage: make-sample-templates.sh [table] [TEMPLATE output folder] [OTHER output folder]. Rerunning it
# gives the same bytes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=${1:-$here/sample-templates/documents.tsv}
out=${2:-$here/../data/TEMPLATE}
other=${3:-$here/../data/OTHER}
mkdir -p "$out" "$other"

label_tool=${VELTO_SAMPLE_LABEL_TOOL:-}
assign_tool=${VELTO_SAMPLE_ASSIGN_TOOL:-}
if [[ -z "$label_tool" || -z "$assign_tool" ]]; then
  build=${VELTO_BUILD_DIR:-$here/../build}
  if [[ ! -f "$build/build.ninja" && ! -f "$build/Makefile" ]]; then
    echo "make-sample-templates.sh: configure the build first (make configure), or set VELTO_SAMPLE_LABEL_TOOL and VELTO_SAMPLE_ASSIGN_TOOL" >&2
    exit 1
  fi
  if [[ -z "$label_tool" ]]; then
    cmake --build "$build" --target make_sample_label_files >&2
    label_tool="$build/bin/make_sample_label_files"
  fi
  if [[ -z "$assign_tool" ]]; then
    cmake --build "$build" --target make_sample_assign_files >&2
    assign_tool="$build/bin/make_sample_assign_files"
  fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every file goes into one UTF-8 stream behind a numbered mark, converted once and split by perl:
# two processes for the whole set.
n=0
: > "$work/names"
while IFS=$'\t' read -r def screen button name kind paper; do
  [[ -z "$def" || "$def" == \#* ]] && continue
  template="${def%.*}.rtf"
  category="${screen%%/*}"
  if [[ "$button" == "$name" || "$name" == "標準" ]]; then document="$button"; else document="$button（$name）"; fi
  select=0
  # claim and plan documents are made for the claim the proposal page chose: the engine asks for none.
  [[ "$kind" == creditor ]] && select=1
  printf '\001%d\n' "$n"
  printf '"%s","%s","%s","%s",0,0,%s\r\n' "$category" "$document" "$template" "サンプル（書式見本ではありません）" "$select"
  printf 'T\t%s\n' "$def" >> "$work/names"
  n=$((n + 1))
  printf '\001%d\n' "$n"
  printf '{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 ＭＳ 明朝;}{\\f1\\fnil\\fcharset128 ＭＳ ゴシック;}}\r\n'
  printf '{\\colortbl;\\red0\\green0\\blue255;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\r\n'
  # Text widths (twips): A4 8,504; A4-narrow 10,466; A4-landscape 15,398; A3-landscape 22,371.
  case "$paper" in
    A4-narrow) page='\paperw11906\paperh16838\margl720\margr720\margt1134\margb1134' ;;
    A4-landscape) page='\paperw16838\paperh11906\landscape\margl720\margr720\margt1134\margb1134' ;;
    A3-landscape) page='\paperw23811\paperh16838\landscape\margl720\margr720\margt1134\margb1134' ;;
    '') page='\paperw11906\paperh16838\margl1701\margr1701\margt1701\margb1701' ;;
    *) echo "make-sample-templates.sh: unknown paper '$paper' of $def" >&2; exit 1 ;;
  esac
  printf '%s\\f0\\fs21\r\n' "$page"
  printf '\\pard\\qr 日付の今日\\par\r\n'
  if [[ "$kind" == creditor || "$kind" == claim || "$kind" == plan || "$kind" == lump ]]; then
    printf '\\pard\\ql 債権者の正式名称　債権者の敬称\\par\r\n債権者の郵便番号\\par\r\n債権者の住所\\par\r\n'
  fi
  printf '\\pard\\qc\\b\\fs32 %s\\b0\\fs21\\par\r\n' "$document"
  printf '\\pard\\qr 利用者の事務所名\\par\r\n利用者の氏名\\par\r\n'
  printf '\\pard\\ql 債務者　債務者の氏名\\par\r\n住所　債務者の住所\\par\r\n'
  # The first and the last instalment stand on lines of their own: the last one is often smaller,
  # and a single "every month" line would promise more than the plan holds.
  if [[ "$kind" == plan ]]; then
    printf '\\pard\\ql 和解額　債権者の和解額\\par\r\n返済回数　債権者の返済回数\\par\r\n返済月額　債権者の返済月額\\par\r\n'
    printf '\\pard (1) 債権者の初回返済日債権者の支払日限り金債権者の初回返済額円\\par\r\n'
    printf '(2) 債権者の２回目返済日から債権者の最後返済日まで毎月債権者の支払日限り金債権者の返済月額円\\par\r\n'
    printf '(3) 債権者の最終返済日債権者の支払日限り金債権者の最終返済額円\\par\r\n'
  fi
  if [[ "$kind" == lump ]]; then
    printf '\\pard\\ql 和解額　債権者の和解額\\par\r\n'
    printf '\\pard 債権者の初回返済日債権者の支払日限り金債権者の和解額を一括して支払う。\\par\r\n'
  fi
  if [[ "$kind" == list ]]; then
    printf '\\pard 債務者の債権者一覧表１\\par\r\n'
  fi
  # keywords:A,B: each keyword of the list in a paragraph of its own.
  if [[ "$kind" == keywords:* ]]; then
    IFS=, read -ra words <<< "${kind#keywords:}"
    for w in "${words[@]}"; do printf '\\pard\\ql %s\\par\r\n' "$w"; done
  fi
  printf '\\pard\\fs16 この文書はサンプルです。裁判所の書式ではありません。\\par\r\n}\r\n'
  printf 'R\t%s\n' "$template" >> "$work/names"
  n=$((n + 1))
done < "$src" > "$work/stream"

iconv -f UTF-8 -t CP932 < "$work/stream" > "$work/stream.cp932"
LC_ALL=C perl -e '
  my ($names, $stream, $out) = @ARGV;
  open my $nf, "<", $names or die; my @files = map { chomp; [split /\t/, $_, 2] } <$nf>;
  open my $sf, "<:raw", $stream or die; local $/; my $all = <$sf>;
  my @parts = split /\x01(\d+)\n/, $all; shift @parts;
  while (@parts) {
    my ($i, $body) = splice @parts, 0, 2;
    my ($kind, $name) = @{$files[$i]};
    # Double-byte characters (lead byte, trail byte) of RTF as two lower-case escapes.
    $body =~ s/([\x81-\x9f\xe0-\xfc])([\x40-\x7e\x80-\xfc])/sprintf("\\\x27%02x\\\x27%02x", ord $1, ord $2)/ge if $kind eq "R";
    open my $o, ">:raw", "$out/$name" or die "$out/$name: $!"; print $o $body; close $o;
  }' "$work/names" "$work/stream.cp932" "$out"

# The proper samples (an acceptance notice, a Word creditor list, Excel transaction histories and a
# user table layout) from their readable sources.
python3 "$here/sample-templates/make-proper-samples.py" "$(dirname "$src")/proper" "$out"

# The default label sheet and the label template of the sheet that prints through the word processor.
"$label_tool" "$other" "$out"

# The regional default assignment files that 割当初期化 copies over ASSIGN.LST.
"$assign_tool" "$other"
