# The ratios of bench/report.py's plot data: each round as a dot, the median as a ring, the
# target as a red bar. Called by scripts/bench.sh with data and out set.
set terminal pngcairo size 1100,560 font ",10"
set output out
set title "kestrune.exe (C) against the bare baseline (A), the baseline with visual styles (B)\nand B showing the same texts (D): ratios within each round of one run, under Wine"
set ylabel "ratio"
set yrange [0:*]
set xrange [-0.5:*]
set xtics rotate by -25 nomirror
set grid ytics
set key top right
set offsets 0, 0.5, 0, 0
plot data using 1:2:xtic(3) with points pt 7 ps 0.7 lc rgb "#4060a0" title "one round", \
     data using 1:5 with points pt 6 ps 2.2 lw 2 lc rgb "#202020" title "median", \
     data using 1:4 with points pt 5 ps 0 lc rgb "#c00000" notitle, \
     data using ($1):4:(0.35) with xerrorbars pt 0 lw 3 lc rgb "#c00000" title "target", \
     1 with lines dt 2 lc rgb "#808080" notitle
